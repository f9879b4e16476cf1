// The file channel on real files, on both systems: the bytes of a batch, the SAP header, a
// document that replaces its name whole or leaves nothing, and the port that must exist.

#include "output/file_channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output/file_channel_fixture.h"
#include "common/scratch_folder.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

TEST(DocumentFileTest, WritesTheBatchTextWithFormFeedsOnlyAfterTextAndTheSapHeaderFirst) {
  const cPRDOC empty{"", "", ""};
  const cPRDOC tailOnly{"", "", "T"};
  const std::string& a = kFirstText;
  const std::string& b = kSecondText;
  const struct {
    const char* name;
    Batch batch;
    std::string text;
  } cases[] = {
      {"one document", {kFirst}, a},
      {"two documents", {kFirst, kSecond}, a + "\f" + b},
      {"no document", {}, ""},
      {"an empty first document", {empty, kFirst}, a},
      {"an empty document between two", {kFirst, empty, kSecond}, a + "\f\f" + b},
      {"a first document of only a tail", {tailOnly, kFirst}, "T\f" + a},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    for (const bool sap : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sap ? ", SAP" : ""));
      const std::string target = folder / "out.txt";
      const Delivery delivery = WriteDocument(target, c.batch, sap);
      const std::string expected = (sap ? "SIGN\r\n" : "") + c.text;
      EXPECT_TRUE(delivery.Ok()) << delivery.Message();
      EXPECT_EQ(ReadBytes(target), expected);
      EXPECT_EQ(delivery.bytes, expected.size());
      EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"out.txt"}) << "nothing else";
    }
  }
}

TEST(DocumentFileTest, ReplacesWhatTheNameHeldOrFailsLeavingNothingBehind) {
  ScratchFolder folder;
  const std::string target = folder / "1.txt";
  WriteBytes(target, std::string(5000, 'x'));
  ASSERT_TRUE(WriteDocument(target, {kFirst}, false).Ok());
  EXPECT_EQ(ReadBytes(target), kFirstText) << "replaced, never appended to";

  const std::string gone = folder / "gone";
  const Delivery failed = WriteDocument(gone + "/1.txt", {kFirst, kSecond}, true);
  EXPECT_EQ(failed.Message(),
            "Cannot create file \"" + gone + "/1.txt\": No such file or directory");
  EXPECT_EQ(failed.bytes, 0u);
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"1.txt"});
}

// While a batch is under way the folder shows no document of it: its file has no name yet (on
// Linux) or a dot name of its own.
bool NoDocumentIn(const fs::path& folder) {
  const std::vector<std::string> names = NamesIn(folder);
  return names.empty() ||
         (names.size() == 1 && names[0].starts_with(".halyard-") && names[0].ends_with(".part"));
}

TEST(DocumentFileTest, AbandonedBatchLeavesNoFileAndTheNextBatchStartsAfresh) {
  ScratchFolder folder;
  const std::string prefix = FolderPrefix(folder / "1.SAP");
  DocumentFileSink file(true);
  file.Begin(prefix);
  file.Add(kFirst);
  EXPECT_TRUE(NoDocumentIn(folder.Path()));
  file.Abandon();
  EXPECT_TRUE(fs::is_empty(folder.Path()));

  file.Begin(prefix);
  file.Add(kFirst);
  file.Begin(prefix);  // again, the first left unfinished
  file.Add(kSecond);
  EXPECT_TRUE(NoDocumentIn(folder.Path()));
  file.Name(folder / "1.SAP");
  ASSERT_TRUE(file.Finish().Ok());
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"1.SAP"});
  EXPECT_EQ(ReadBytes(folder / "1.SAP"), "SIGN\r\n" + kSecondText);
}

TEST(PortTest, PortThatDoesNotExistIsNotMadeAndAFileStandingForOneIsWrittenLikeAFile) {
  ScratchFolder folder;
  const std::string missing = folder / "lp2";
  PortSink port;
  const Delivery failed = SendBatch(port, missing, {kFirst});
  EXPECT_EQ(failed.Message(), "No such port \"" + missing + "\": No such file or directory");
  EXPECT_EQ(failed.bytes, 0u);
  EXPECT_FALSE(fs::exists(missing));

  const std::string standIn = folder / "port.prn";
  WriteBytes(standIn, std::string(5000, 'x'));
  const Delivery delivery = SendBatch(port, standIn, {kFirst, kSecond});
  ASSERT_TRUE(delivery.Ok()) << delivery.Message();
  EXPECT_EQ(ReadBytes(standIn), kFirstText + "\f" + kSecondText);
  EXPECT_EQ(delivery.bytes, ReadBytes(standIn).size());
}

}  // namespace
}  // namespace halyard::test
