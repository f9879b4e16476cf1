// The file channel on real files and devices: the bytes of a batch, the SAP header, a document
// that appears whole or not at all (never written through a link), the port that must exist,
// and the failures reported with the system's own words.

#include "output/file_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "forked_child.h"
#include "scratch_folder.h"

namespace halyard {
namespace {

namespace fs = std::filesystem;
using test::InChild;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

const cPRDOC kFirst{"A body\r\n", "A totals\r\n", ""};
const cPRDOC kSecond{"B body\r\n", "B totals\r\n", "~~~ESEND~~~\r\nB esend"};
const cPRDOC kEmpty{"", "", ""};
const cPRDOC kTailOnly{"", "", "T"};

// One batch into the document file `target`, as the run hands it over.
Delivery WriteDocument(const std::string& target, const Batch& batch, bool sapHeader) {
  DocumentFileSink file(sapHeader);
  file.Begin(ParentFolder(target));
  for (const cPRDOC& doc : batch) file.Add(doc);
  file.Name(target);
  return file.Finish();
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DocumentFileTest, WritesTheBatchTextWithFormFeedsOnlyAfterTextAndTheSapHeaderFirst) {
  const std::string a = "A body\r\nA totals\r\n";
  const std::string b = "B body\r\nB totals\r\n~~~ESEND~~~\r\nB esend";
  const struct {
    const char* name;
    Batch batch;
    std::string text;
  } cases[] = {
      {"one document", {kFirst}, a},
      {"two documents", {kFirst, kSecond}, a + "\f" + b},
      {"no document", {}, ""},
      {"an empty first document", {kEmpty, kFirst}, a},
      {"an empty document between two", {kFirst, kEmpty, kSecond}, a + "\f\f" + b},
      {"a first document of only a tail", {kTailOnly, kFirst}, "T\f" + a},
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

TEST(DocumentFileTest, ReplacesWhatTheNameHeldAndAPlantedLinkWithoutWritingThroughIt) {
  ScratchFolder folder;
  const std::string target = folder / "1.txt";
  WriteBytes(target, std::string(5000, 'x'));
  ASSERT_TRUE(WriteDocument(target, {kFirst}, false).Ok());
  EXPECT_EQ(ReadBytes(target), "A body\r\nA totals\r\n") << "replaced, never appended to";

  // Another user's link under the document's name, to a file of the tester's.
  const std::string victim = folder / "victim";
  WriteBytes(victim, "the tester's own file");
  const std::string linked = folder / "2.txt";
  fs::create_symlink(victim, linked);
  ASSERT_TRUE(WriteDocument(linked, {kSecond}, false).Ok());
  EXPECT_EQ(ReadBytes(victim), "the tester's own file");
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_TRUE(fs::is_regular_file(linked));
  EXPECT_EQ(ReadBytes(linked), "B body\r\nB totals\r\n~~~ESEND~~~\r\nB esend");
}

TEST(DocumentFileTest, NewFileTakesTheUsualPermissionsLessTheUmask) {
  ScratchFolder folder;
  const mode_t before = ::umask(027);
  const Delivery delivery = WriteDocument(folder / "1.txt", {kFirst}, false);
  ::umask(before);
  ASSERT_TRUE(delivery.Ok()) << delivery.Message();
  struct stat info {};
  ASSERT_EQ(::stat((folder / "1.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(DocumentFileTest, TargetTypedInGreekIsTheFileOfThatName) {
  ScratchFolder folder;
  const std::string typed =
      folder.Text() + "/\xD6\xDC\xEA\xE5\xEB\xEF\xF2";  // "Φάκελος" in Windows-1253
  ASSERT_TRUE(WriteDocument(typed, {kFirst}, false).Ok());
  EXPECT_TRUE(fs::is_regular_file(folder / "Φάκελος"));

  const Delivery failed = WriteDocument(typed + "/1.txt", {kFirst}, false);
  EXPECT_EQ(failed.Message(), "Cannot create file \"" + typed + "/1.txt\": Not a directory")
      << "the text as typed";
}

TEST(DocumentFileTest, ReportsEachFailureWithTheSystemsMessageAndLeavesNothingBehind) {
  ScratchFolder folder;
  fs::create_directory(folder / "taken");
  const struct {
    std::string target;
    std::string message;
  } cases[] = {
      {folder / "gone/1.txt",
       "Cannot create file \"" + (folder / "gone/1.txt") + "\": No such file or directory"},
      {folder / "taken", "Cannot create file \"" + (folder / "taken") + "\": Is a directory"},
  };
  for (const auto& c : cases) {
    const Delivery delivery = WriteDocument(c.target, {kFirst, kSecond}, true);
    EXPECT_FALSE(delivery.Ok()) << c.target;
    EXPECT_EQ(delivery.Message(), c.message);
    EXPECT_EQ(delivery.bytes, 0u) << c.target;
  }
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fs::is_empty(folder / "taken"));
}

TEST(DocumentFileTest, WriteCutShortAtTheFileSizeLimitLeavesTheEarlierDocumentAndNoPart) {
  ScratchFolder folder;
  const std::string target = folder / "1.txt";
  WriteBytes(target, "the earlier whole document");
  const cPRDOC large{std::string(3000, 'x'), "totals\r\n", ""};
  const auto outcome = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("cannot limit the file size");
    const Delivery delivery = WriteDocument(target, {kFirst, large, kSecond}, false);
    return delivery.Message() + "|" + std::to_string(delivery.bytes) + "|" +
           (delivery.Ok() ? "ok" : "failed");
  });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, "Error writing \"" + target + "\": File too large|0|failed");
  EXPECT_EQ(ReadBytes(target), "the earlier whole document");
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"1.txt"}) << "the part is removed";
}

TEST(DocumentFileTest, AbandonedBatchLeavesNoFileAndTheNextBatchStartsAfresh) {
  ScratchFolder folder;
  DocumentFileSink file(true);
  file.Begin(folder.Text());
  file.Add(kFirst);
  EXPECT_EQ(NamesIn(folder.Path()).size(), 1u) << "the batch's own file, under a dot name";
  EXPECT_TRUE(NamesIn(folder.Path())[0].starts_with("."));
  file.Abandon();
  EXPECT_TRUE(fs::is_empty(folder.Path()));

  file.Begin(folder.Text());
  file.Add(kFirst);
  file.Begin(folder.Text());  // again, the first left unfinished
  file.Add(kSecond);
  file.Name(folder / "1.SAP");
  ASSERT_TRUE(file.Finish().Ok());
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"1.SAP"});
  EXPECT_EQ(ReadBytes(folder / "1.SAP"), "SIGN\r\nB body\r\nB totals\r\n~~~ESEND~~~\r\nB esend");
}

TEST(PortTest, PortIsOpenedNeverCreatedAndEachFailureIsNamed) {
  ScratchFolder folder;
  const std::string missing = folder / "lp2";
  const struct {
    std::string port;
    Batch batch;
    std::string message;  // empty: delivered
  } cases[] = {
      {missing, {kFirst}, "No such port \"" + missing + "\": No such file or directory"},
      {"/dev/full", {kFirst, kSecond}, "Error writing \"/dev/full\": No space left on device"},
      {"/dev/full", {}, ""},  // opened and closed, nothing written
      {"/dev/null", {kFirst, kSecond}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    PortSink port;
    const Delivery delivery = SendBatch(port, c.port, c.batch);
    EXPECT_EQ(delivery.Message(), c.message);
    EXPECT_EQ(delivery.Ok(), c.message.empty());
    EXPECT_EQ(delivery.bytes, delivery.Ok() ? BatchText(c.batch).size() : 0u);
  }
  EXPECT_FALSE(fs::exists(missing)) << "a port that does not exist is not made";
}

TEST(PortTest, FileStandingForAPortIsWrittenLikeAFileReplacingWhatItHeld) {
  ScratchFolder folder;
  const std::string port = folder / "port.prn";
  WriteBytes(port, std::string(5000, 'x'));
  PortSink sink;
  ASSERT_TRUE(SendBatch(sink, port, {kFirst, kSecond}).Ok());
  EXPECT_EQ(ReadBytes(port), BatchText({kFirst, kSecond}));
}

}  // namespace
}  // namespace halyard
