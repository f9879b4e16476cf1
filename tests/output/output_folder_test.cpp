// One run per output folder, on both systems: the claim a run holds on its folder, and a second
// run into that folder refused before its first batch while the first loses nothing.

#include "output/output_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "output/file_channel_fixture.h"
#include "run/run_world.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

// The whole refusal text, quotes included, so both tests compare the complete message and not a
// fragment of it.
std::string InUse(const std::string& folder) {
  return "The output folder \"" + folder + "\" is already in use by another run";
}

TEST(OutputFolderTest, SecondClaimIsRefusedUntilTheFirstEnds) {
  ScratchFolder folder;
  {
    // The claim lasts as long as this object, so it has to stay alive while the second claim is
    // tried.
    Result<OutputFolder> first = OutputFolder::Claim(folder.Text());
    ASSERT_TRUE(first.Ok()) << first.Message();
    const Result<OutputFolder> second = OutputFolder::Claim(folder.Text());
    EXPECT_TRUE(second.Failed());
    EXPECT_EQ(second.Message(), InUse(folder.Text()));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "the folder itself holds the lock";
#endif
  }
  // The block above has closed and destroyed both results, so this claim shows that the folder is
  // released without an explicit call.
  const Result<OutputFolder> again = OutputFolder::Claim(folder.Text());
  EXPECT_TRUE(again.Ok()) << again.Message();
}

TEST(OutputFolderTest, SecondRunIntoTheFolderStopsBeforeItsFirstBatchAndTheFirstLosesNothing) {
  RunWorld first;
  // Three batches of two documents, which is why three files with two headings apiece are expected
  // below.
  first.form.SetText(Control::OFDOCS, "3");
  first.form.SetText(Control::OFBATCH, "2");
  RunWorld second;  // another window over the same folder
  second.form.SetText(Control::OUTPRINTER, first.folder.Text());
  second.form.SetChecked(Control::OUT_SAP, true);
  std::optional<RunSummary> refused;
  // The second run starts from inside the first one's event handling, while the first still holds
  // the folder. The turn count limits it to a single attempt.
  first.form.OnPendingEvents([&] {
    if (first.form.EventTurns() == 1) refused = second.run.ButtonCreateClick();
  });

  const RunSummary delivered = first.run.ButtonCreateClick();

  // Stops here if the callback never ran, since the lines below dereference the optional.
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->started);
  EXPECT_EQ(refused->documents, 0);
  EXPECT_EQ(second.form.Messages(), std::vector<std::string>{InUse(first.folder.Text())});
  EXPECT_TRUE(first.form.Messages().empty());
  EXPECT_EQ(delivered.batches, 3);
  EXPECT_EQ(delivered.failedBatches, 0);
  EXPECT_EQ(NamesIn(first.folder.Path()), (std::vector<std::string>{"1.txt", "2.txt", "3.txt"}));
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
    EXPECT_EQ(ReadHeadings(ReadBytes(first.folder / name)).size(), 2u) << name;
  }

  second.form.SetChecked(Control::OUT_SAP, true);
  EXPECT_TRUE(second.run.ButtonCreateClick().started) << "free again once the first run ended";
}

}  // namespace
}  // namespace halyard::test
