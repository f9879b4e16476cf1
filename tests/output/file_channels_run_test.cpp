// The three file channels driven by a whole run: SAP names and headers, empty batches, and
// folders and devices that fail while the run goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/forked_child.h"
#include "run/run_world.h"

namespace halyard {
namespace {

namespace fs = std::filesystem;
using test::FileNamesIn;
using test::InChild;
using test::ReadBytes;
using test::ReadHeadings;
using test::RunWorld;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(FileChannelsRunTest, SapFilesTakeTwoRandomNumbersAndBeginWithTheHeaderThenTheFirstLine) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_SAP, true);
  w.form.SetText(Control::OFDOCS, "4");
  w.run.ButtonCreateClick();

  const std::vector<std::string> files = FileNamesIn(w.folder.Path());
  ASSERT_EQ(files.size(), 4u);
  const std::regex name(R"(([0-9]+)-([0-9]+)\.SAP)");
  for (const std::string& filename : files) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(filename, m, name)) << filename;
    EXPECT_LE(std::stoi(m[1]), 32767) << filename;
    EXPECT_LE(std::stoi(m[2]), 32767) << filename;
    const std::string bytes = ReadBytes(w.folder / filename);
    ASSERT_TRUE(bytes.starts_with("SIGN\r\n")) << filename;
    EXPECT_EQ(bytes.find("SIGN", 1), std::string::npos) << "the header comes once";
    const auto docs = ReadHeadings(std::string_view(bytes).substr(6));
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(bytes.substr(6).starts_with(docs[0].name + " *****\r\n"))
        << "the first line follows at once";
  }

  w.form.SetChecked(Control::OUT_ASCII, true);
  w.run.ButtonCreateClick();
  EXPECT_TRUE(fs::exists(w.folder / "1.txt")) << "SAP files use no file number";
}

TEST(FileChannelsRunTest, EmptyBatchesStillMakeTheirTargetsAndUseFileNumbers) {
  for (const char* batchSize : {"0", "none"}) {
    SCOPED_TRACE(batchSize);
    RunWorld w;
    w.form.SetText(Control::OFDOCS, "2");
    w.form.SetText(Control::OFBATCH, batchSize);
    w.run.ButtonCreateClick();
    EXPECT_EQ(FileNamesIn(w.folder.Path()), (std::vector<std::string>{"1.txt", "2.txt"}));
    EXPECT_EQ(fs::file_size(w.folder / "2.txt"), 0u);
    EXPECT_EQ(w.form.Text(Control::LabelStatus), "0");

    w.form.SetChecked(Control::OUT_SAP, true);
    w.form.SetText(Control::OFBATCH, batchSize);
    w.run.ButtonCreateClick();
    for (const std::string& file : FileNamesIn(w.folder.Path())) {
      if (file.ends_with(".SAP")) {
        EXPECT_EQ(ReadBytes(w.folder / file), "SIGN\r\n");
      }
    }
  }
}

TEST(FileChannelsRunTest, FolderRemovedDuringTheRunIsReportedForEachLaterBatchAndTheRunGoesOn) {
  RunWorld w;
  const std::string folder = w.folder / "out";
  w.form.SetText(Control::OUTPRINTER, folder + "/");  // used as typed: a separator more
  w.form.SetText(Control::OFDOCS, "3");
  w.form.OnPendingEvents([&] { fs::remove_all(folder); });
  std::vector<std::string> labelsWhileShown;
  w.form.OnMessage(
      [&](std::string_view) { labelsWhileShown.push_back(w.form.Text(Control::LabelStatus)); });

  const RunSummary summary = w.run.ButtonCreateClick();

  EXPECT_EQ(Joined(w.form.Messages()), "Cannot create file \"" + folder +
                                           "//2.txt\": No such file or directory\n"
                                           "Cannot create file \"" +
                                           folder + "//3.txt\": No such file or directory\n");
  EXPECT_EQ(labelsWhileShown, (std::vector<std::string>{"Ascii out on " + folder + "//2.txt",
                                                        "Ascii out on " + folder + "//3.txt"}));
  EXPECT_FALSE(fs::exists(folder)) << "not created again by the run";
  EXPECT_EQ(summary.batches, 3);
  EXPECT_EQ(summary.failedBatches, 2);
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "3");
}

TEST(FileChannelsRunTest, ReadOnlyFolderIsReportedForEachBatchAndAFolderBelowItCannotBeCreated) {
  RunWorld w;
  const std::string locked = w.folder / "locked";
  fs::create_directory(locked);
  fs::permissions(w.folder.Path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  w.form.SetChecked(Control::DOCAUTORESET, false);
  w.form.SetText(Control::OUTPRINTER, locked);
  w.form.SetText(Control::OFDOCS, "2");

  const auto messages = InChild([&] {
    if (std::string failure = test::BecomeUnprivileged(); !failure.empty())
      return "skip: " + failure;
    w.run.ButtonCreateClick();
    w.form.SetText(Control::OUTPRINTER, locked + "/below");
    w.run.ButtonCreateClick();
    return Joined(w.form.Messages());
  });
  ASSERT_TRUE(messages.has_value());
  if (messages->starts_with("skip: ")) GTEST_SKIP() << messages->substr(6);
  EXPECT_EQ(*messages, "Cannot create file \"" + locked +
                           "/1.txt\": Permission denied\n"
                           "Cannot create file \"" +
                           locked +
                           "/2.txt\": Permission denied\n"
                           "Could not create " +
                           locked + "/below\n");
  EXPECT_TRUE(FileNamesIn(locked).empty());
}

TEST(FileChannelsRunTest, FullDiskAsThePortIsReportedWithTheSystemsMessageForEachBatch) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_DOSPORT, true);
  w.form.SetChecked(Control::DOCAUTORESET, false);
  w.form.SetText(Control::OUTPRINTER, "/dev/full");
  w.form.SetText(Control::OFDOCS, "2");
  const RunSummary full = w.run.ButtonCreateClick();
  EXPECT_EQ(Joined(w.form.Messages()),
            "Error writing \"/dev/full\": No space left on device\n"
            "Error writing \"/dev/full\": No space left on device\n");
  EXPECT_EQ(full.batches, 2);
  EXPECT_EQ(full.failedBatches, 2);
  EXPECT_EQ(full.bytes, 0u);
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "2");

  w.form.SetText(Control::OUTPRINTER, "/dev/null");
  const RunSummary taken = w.run.ButtonCreateClick();
  EXPECT_EQ(w.form.Messages().size(), 2u) << "no new message";
  EXPECT_EQ(taken.failedBatches, 0);
  EXPECT_GT(taken.bytes, 0u);
}

}  // namespace
}  // namespace halyard
