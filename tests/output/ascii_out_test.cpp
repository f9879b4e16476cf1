// The file channel on real files and devices: the bytes of a batch, the SAP header, replacing
// a file, and the failures it reports with the system's own words.

#include "output/ascii_out.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "common/forked_child.h"
#include "common/scratch_folder.h"

namespace halyard {
namespace {

using test::InChild;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

const cPRDOC kFirst{"A body\r\n", "A totals\r\n", ""};
const cPRDOC kSecond{"B body\r\n", "B totals\r\n", "~~~ESEND~~~\r\nB esend"};
const cPRDOC kEmpty{"", "", ""};
const cPRDOC kTailOnly{"", "", "T"};

TEST(AsciiOutTest, WritesTheBatchTextWithFormFeedsOnlyAfterTextAndTheSapHeaderFirst) {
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
      const Delivery delivery = AsciiOut(target, c.batch, sap);
      const std::string expected = (sap ? "SIGN\r\n" : "") + c.text;
      EXPECT_TRUE(delivery.Ok()) << delivery.Message();
      EXPECT_EQ(ReadBytes(target), expected);
      EXPECT_EQ(delivery.bytes, expected.size());
    }
  }
}

TEST(AsciiOutTest, ReplacesWhatTheTargetHeldAndNeverAppends) {
  ScratchFolder folder;
  const std::string target = folder / "1.txt";
  WriteBytes(target, std::string(5000, 'x'));
  ASSERT_TRUE(AsciiOut(target, {kFirst}, false).Ok());
  EXPECT_EQ(ReadBytes(target), "A body\r\nA totals\r\n");
}

TEST(AsciiOutTest, TargetTypedInGreekIsTheFileOfThatName) {
  ScratchFolder folder;
  const std::string typed =
      folder.Text() + "/\xD6\xDC\xEA\xE5\xEB\xEF\xF2";  // "Φάκελος" in Windows-1253
  ASSERT_TRUE(AsciiOut(typed, {kFirst}, false).Ok());
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Φάκελος"));

  const Delivery failed = AsciiOut(typed + "/1.txt", {kFirst}, false);
  EXPECT_EQ(failed.Message(), "Cannot create file \"" + typed + "/1.txt\": Not a directory")
      << "the text as typed";
}

TEST(AsciiOutTest, ReportsEachFailureWithTheSystemsMessageAndCountsNothingAsWritten) {
  ScratchFolder folder;
  const struct {
    std::string target;
    std::string message;
  } cases[] = {
      {folder / "gone/1.txt",
       "Cannot create file \"" + (folder / "gone/1.txt") + "\": No such file or directory"},
      {folder.Text(), "Cannot create file \"" + folder.Text() + "\": Is a directory"},
      {"/dev/full", "Error writing \"/dev/full\": No space left on device"},
  };
  for (const auto& c : cases) {
    const Delivery delivery = AsciiOut(c.target, {kFirst, kSecond}, true);
    EXPECT_FALSE(delivery.Ok()) << c.target;
    EXPECT_EQ(delivery.Message(), c.message);
    EXPECT_EQ(delivery.bytes, 0u) << c.target;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

TEST(AsciiOutTest, PortIsOpenedAndClosedWithNothingWrittenForAnEmptyBatch) {
  const Delivery delivery = AsciiOut("/dev/full", {}, false);
  EXPECT_TRUE(delivery.Ok()) << delivery.Message();
  EXPECT_EQ(delivery.bytes, 0u);
}

TEST(AsciiOutTest, ShortWriteAtTheFileSizeLimitIsReportedAndNotCountedAsWritten) {
  ScratchFolder folder;
  const std::string target = folder / "big.txt";
  const cPRDOC large{std::string(3000, 'x'), "totals\r\n", ""};
  const auto outcome = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("cannot limit the file size");
    const Delivery delivery = AsciiOut(target, {large}, false);
    return delivery.Message() + "|" + std::to_string(delivery.bytes) + "|" +
           (delivery.Ok() ? "ok" : "failed");
  });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, "Error writing \"" + target + "\": File too large|0|failed");
  EXPECT_EQ(std::filesystem::file_size(target), 1000u)
      << "the system took the first 1000 bytes only";
}

}  // namespace
}  // namespace halyard
