// The file channel against what this system alone offers: a planted link, the umask, names in
// the system's encoding, a file size limit, and devices that fail.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "common/forked_child.h"
#include "output/file_channel_fixture.h"
#include "common/scratch_folder.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

TEST(DocumentFilePosixTest, PlantedLinkIsReplacedByTheDocumentAndItsFileIsLeftAlone) {
  ScratchFolder folder;
  // Another user's link under the document's name, to a file of the tester's.
  const std::string victim = folder / "victim";
  WriteBytes(victim, "the tester's own file");
  const std::string linked = folder / "2.txt";
  fs::create_symlink(victim, linked);
  ASSERT_TRUE(WriteDocument(linked, {kSecond}, false).Ok());
  EXPECT_EQ(ReadBytes(victim), "the tester's own file");
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_TRUE(fs::is_regular_file(linked));
  EXPECT_EQ(ReadBytes(linked), kSecondText);
}

// Without root's privilege a file is given its name another way; a new name and a name taken
// both work.
TEST(DocumentFilePosixTest, UnprivilegedUserHasItsDocumentsNamedAndReplacedToo) {
  ScratchFolder folder;
  const std::string open = folder / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  const std::string target = open + "/1.txt";
  const auto outcome = InChild([&] {
    if (std::string failure = BecomeUnprivileged(); !failure.empty()) return "skip: " + failure;
    const Delivery made = WriteDocument(target, {kFirst}, false);
    const Delivery replaced = WriteDocument(target, {kSecond}, false);
    return made.Message() + "|" + replaced.Message() + "|" + ReadBytes(target);
  });
  ASSERT_TRUE(outcome.has_value());
  if (outcome->starts_with("skip: ")) GTEST_SKIP() << outcome->substr(6);
  EXPECT_EQ(*outcome, "||" + kSecondText);
  EXPECT_EQ(NamesIn(open), std::vector<std::string>{"1.txt"});
}

TEST(DocumentFilePosixTest, NewFileTakesTheUsualPermissionsLessTheUmask) {
  ScratchFolder folder;
  const mode_t before = ::umask(027);
  const Delivery delivery = WriteDocument(folder / "1.txt", {kFirst}, false);
  ::umask(before);
  ASSERT_TRUE(delivery.Ok()) << delivery.Message();
  struct stat info {};
  ASSERT_EQ(::stat((folder / "1.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(DocumentFilePosixTest, TargetTypedInGreekIsTheFileOfThatName) {
  ScratchFolder folder;
  const std::string typed =
      folder.Text() + "/\xD6\xDC\xEA\xE5\xEB\xEF\xF2";  // "Φάκελος" in Windows-1253
  ASSERT_TRUE(WriteDocument(typed, {kFirst}, false).Ok());
  EXPECT_TRUE(fs::is_regular_file(folder / "Φάκελος"));

  const Delivery failed = WriteDocument(typed + "/1.txt", {kFirst}, false);
  EXPECT_EQ(failed.Message(), "Cannot create file \"" + typed + "/1.txt\": Not a directory")
      << "the text as typed";

  fs::create_directory(folder / "taken");
  const Delivery onFolder = WriteDocument(folder / "taken", {kFirst}, false);
  EXPECT_EQ(onFolder.Message(),
            "Cannot create file \"" + (folder / "taken") + "\": Is a directory");
  EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"taken", "Φάκελος"}));
}

TEST(DocumentFilePosixTest, WriteCutShortAtTheFileSizeLimitLeavesTheEarlierDocumentAndNoPart) {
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

TEST(PortPosixTest, FullDeviceIsReportedAndAnEmptyBatchOpensAndClosesThePortOnly) {
  const struct {
    std::string port;
    Batch batch;
    std::string message;  // empty: delivered
  } cases[] = {
      {"/dev/full", {kFirst, kSecond}, "Error writing \"/dev/full\": No space left on device"},
      {"/dev/full", {}, ""},
      {"/dev/null", {kFirst, kSecond}, ""},
  };
  PortSink port;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port + " with " + std::to_string(c.batch.size()) + " documents");
    const Delivery delivery = SendBatch(port, c.port, c.batch);
    EXPECT_EQ(delivery.Message(), c.message);
    EXPECT_EQ(delivery.Ok(), c.message.empty());
    EXPECT_EQ(delivery.bytes, delivery.Ok() ? BatchText(c.batch).size() : 0u);
  }
}

// A pipe whose reader has gone: the batch fails in the system's words, and the program, whose
// SIGPIPE is left as the system sets it, goes on.
TEST(PortPosixTest, APipeWhoseReaderWentAwayFailsTheBatchAndNeverEndsTheProgram) {
  ScratchFolder folder;
  const std::string fifo = folder / "port";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto said = InChild([&] {
    ::alarm(20);  // a hand-over that waits ends the child
    std::signal(SIGPIPE, SIG_DFL);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    PortSink port;
    port.Begin(fifo);
    ::close(reader);
    port.Add(kFirst);
    port.Add(kSecond);
    return port.Finish().Message();
  });
  ASSERT_TRUE(said) << "the program was ended";
  EXPECT_EQ(*said, "Error writing \"" + fifo + "\": Broken pipe (the reader went away)");
}

}  // namespace
}  // namespace halyard::test
