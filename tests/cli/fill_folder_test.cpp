// Filling one folder over several runs: --rounds makes a run's list over again, --append numbers
// a later run's files on after the folder's, and verify reads each run back by its manifest.
#include "cli_fixture.h"
#include "manifest/manifest_reader.h"

namespace halyard::test {
namespace {

class FillFolderTest : public CliTest {
 protected:
  // The manifest with the first `from` in it replaced by `to`, written as `name`.
  void Altered(const std::string& manifest, const std::string& from, const std::string& to,
               const std::string& name) {
    std::string text = Slurp(dir_ / manifest);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    WriteBytes(dir_ / name, text.replace(at, from.size(), to));
  }
};

const std::vector<std::string> kPinned = {"--seed", "11", "--now", "2026-12-18 09:00:00",
                                          "--quiet"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::int64_t NumberOption(const Manifest& m, const std::string& name) {
  for (const auto& [given, value] : m.run->options)
    if (given == name) return std::get<std::int64_t>(value);
  ADD_FAILURE() << name << " not recorded";
  return -1;
}

std::string FileName(const std::string& target) {
  return fs::path(target).filename().string();
}

TEST_F(FillFolderTest, RoundsAndAppendFillOneFolderAndVerifyReadsEachRunBack) {
  // Two rounds of every type: one run, its numbers and file names going on.
  CliResult r = RunHere(With(
      kPinned, {"--mode", "all", "--rounds", "2", "--target", "out", "--manifest", "1.jsonl"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Manifest first = Read("1.jsonl");
  ASSERT_TRUE(first.run && first.summary);
  const std::size_t round = first.batches.size() / 2;
  ASSERT_GT(round, 100u);
  ASSERT_EQ(first.batches.size(), 2 * round);
  EXPECT_EQ(NumberOption(first, "rounds"), 2);
  EXPECT_EQ(NumberOption(first, "first-file"), 1);
  EXPECT_EQ(FileName(first.batches.back().target), std::to_string(2 * round) + ".txt");
  ASSERT_EQ(first.documents.size(), 2 * round);
  for (std::size_t k = 0; k < round; ++k)
    ASSERT_EQ(first.documents[k].type, first.documents[round + k].type) << k;
  EXPECT_EQ(first.documents[round].number, first.documents[round - 1].number + 1);

  // A later run into the same folder is refused, unless it appends.
  const auto second = With(kPinned, {"--mode", "specific", "--type", "173", "--rounds", "3",
                                     "--batch", "2", "--target", "out"});
  r = RunHere(second);
  EXPECT_EQ(r.exitCode, 3);
  r = RunHere(With(second, {"--append", "--manifest", "2.jsonl"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Manifest appended = Read("2.jsonl");
  ASSERT_EQ(appended.batches.size(), 3u);
  EXPECT_EQ(NumberOption(appended, "first-file"), static_cast<std::int64_t>(2 * round + 1));
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_EQ(FileName(appended.batches[k].target), std::to_string(2 * round + 1 + k) + ".txt");
  EXPECT_EQ(FileNamesIn(dir_ / "out").size(), 2 * round + 3);

  // Each run verified by its manifest: the files the folder held before the later run began are
  // not its own and not even noted; those made after the first run are noted, and no finding.
  const auto verify = [&](const std::string& manifest) {
    return RunHere({"verify", "--manifest", manifest});
  };
  r = verify("2.jsonl");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.find("not in the manifest"), std::string::npos) << r.out;
  r = verify("1.jsonl");
  EXPECT_EQ(r.exitCode, 0) << r.out;

  // Verify holds the manifest to them: a list of three rounds the run did not finish, files
  // numbered from another first file.
  Altered("1.jsonl", "\"rounds\":2", "\"rounds\":3", "three.jsonl");
  r = verify("three.jsonl");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.out.find("the run made " + std::to_string(2 * round) + " of the " +
                       std::to_string(3 * round) + " batches of its list"),
            std::string::npos)
      << r.out;
  Altered("2.jsonl", "\"first-file\":" + std::to_string(2 * round + 1), "\"first-file\":1",
          "moved.jsonl");
  r = verify("moved.jsonl");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.out.find("batch 1 went to " + std::to_string(2 * round + 1) +
                       ".txt where the run's files are numbered from 1.txt"),
            std::string::npos)
      << r.out;
}

// A folder whose numbers have run out takes no appended run.
TEST_F(FillFolderTest, AppendRefusesToNumberPastTheLastFileNumber) {
  fs::create_directories(dir_ / "out");
  WriteBytes(dir_ / "out" / "2147483646.txt", "earlier");
  const CliResult r = RunHere(With(kPinned, {"--count", "2", "--append", "--target", "out"}));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err,
            "halyard-cli: Cannot append to out: it holds 2147483646.txt, and 2 more files would be "
            "numbered past 2147483647.txt\n");
  EXPECT_EQ(FileNamesIn(dir_ / "out"), std::vector<std::string>{"2147483646.txt"});
  EXPECT_EQ(RunHere(With(kPinned, {"--count", "1", "--append", "--target", "out"})).exitCode, 0);
  EXPECT_TRUE(fs::exists(dir_ / "out" / "2147483647.txt"));
}

}  // namespace
}  // namespace halyard::test
