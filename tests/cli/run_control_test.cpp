// What a scripted run may rely on: no file of an earlier run replaced unasked, a seed that
// differs from run to run and, once told, repeats the run.
#include <regex>

#include "cli_fixture.h"

namespace halyard::test {
namespace {

const std::vector<std::string> kPinned = {"--now", "2026-12-18 09:05:07", "--quiet"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST_F(CliTest, AsciiRunRefusesAFolderHoldingItsNamesUnlessOverwriteIsGiven) {
  const std::string out = (dir_ / "out").string();
  ASSERT_EQ(Run(With(kPinned, {"--count", "2", "--target", out})).exitCode, 0);
  WriteBytes(dir_ / "out" / "2.txt", "earlier");

  // A larger run would replace 1.txt and 2.txt: refused before its first batch.
  CliResult r = Run(With(kPinned, {"--count", "3", "--target", out}));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "halyard-cli: Not overwriting: " + out +
                       " already holds 1.txt (2 of the names 1.txt to 3.txt that this run "
                       "writes); --overwrite replaces them\n");
  EXPECT_EQ(Slurp(dir_ / "out" / "2.txt"), "earlier");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "3.txt"));

  // Names outside the run's own are no clash: a run of one batch writes only 1.txt.
  fs::remove(dir_ / "out" / "1.txt");
  r = Run(With(kPinned, {"--mode", "specific", "--type", "173", "--target", out}));
  EXPECT_EQ(r.exitCode, 0) << r.err;

  fs::remove(dir_ / "out" / "1.txt");
  r = Run(With(kPinned, {"--count", "3", "--target", out, "--overwrite"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(Slurp(dir_ / "out" / "2.txt"), "earlier");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "3.txt"));
}

// A SAP name that a file has already is drawn again: the run replaces nothing and goes on to its
// last batch. With --overwrite the names drawn first are used, and those files replaced.
TEST_F(CliTest, SapRunDrawsANameThatIsThereAlreadyAgain) {
  const std::vector<std::string> run = With(kPinned, {"--seed", "77", "--channel", "sap", "--count",
                                                      "3", "--target", (dir_ / "sap").string()});
  ASSERT_EQ(Run(run).exitCode, 0);
  const std::vector<std::string> first = FileNamesIn(dir_ / "sap");
  ASSERT_EQ(first.size(), 3u);
  for (const std::string& name : first) WriteBytes(dir_ / "sap" / name, "earlier");

  CliResult r = Run(run);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> both = FileNamesIn(dir_ / "sap");
  EXPECT_EQ(both.size(), 6u);
  for (const std::string& name : first) EXPECT_EQ(Slurp(dir_ / "sap" / name), "earlier") << name;

  r = Run(With(run, {"--overwrite"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(FileNamesIn(dir_ / "sap"), both);
  for (const std::string& name : first) EXPECT_NE(Slurp(dir_ / "sap" / name), "earlier") << name;
}

// Runs started within the same second make different documents, each naming its seed, and
// the named seed repeats its run byte for byte.
TEST_F(CliTest, EachRunHasItsOwnSeedAndTheNamedSeedRepeatsIt) {
  const std::vector<std::string> run = {"--now", "2026-12-18 09:05:07", "--count", "2"};
  const CliResult first = Run(With(run, {"--target", (dir_ / "first").string()}));
  const CliResult second = Run(With(run, {"--target", (dir_ / "second").string()}));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::string seed = SummarySeed(first.out);
  ASSERT_FALSE(seed.empty()) << first.out;
  EXPECT_NE(seed, SummarySeed(second.out));
  EXPECT_NE(Slurp(dir_ / "first" / "1.txt"), Slurp(dir_ / "second" / "1.txt"));

  const CliResult again =
      Run(With(run, {"--seed", seed, "--quiet", "--target", (dir_ / "again").string()}));
  ASSERT_EQ(again.exitCode, 0) << again.err;
  for (const char* name : {"1.txt", "2.txt"})
    EXPECT_EQ(Slurp(dir_ / "again" / name), Slurp(dir_ / "first" / name)) << name;
}

TEST_F(CliTest, SummaryCountsInWordsAndReadableBytes) {
  const std::string out = (dir_ / "out").string();
  CliResult r = Run({"--seed", "1", "--count", "1", "--target", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("1 document, 1 batch, ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" bytes, "), std::string::npos) << r.out;
  r = Run({"--seed", "1", "--count", "2", "--batch", "2", "--target", out, "--overwrite"});
  EXPECT_EQ(r.out.rfind("4 documents, 2 batches, ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" KiB, "), std::string::npos) << r.out;
  // The seed and the time the run was made at, to repeat it.
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex(" documents per second, seed 1 \\(to repeat: --seed 1 --now "
                        "'[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}'\\)\n$")))
      << r.out;
  r = Run({"--seed", "1", "--now", "2026-12-18 09:05:07", "--count", "1", "--target", out,
           "--overwrite"});
  EXPECT_NE(r.out.find(", seed 1 (to repeat: --seed 1 --now '2026-12-18 09:05:07')\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace halyard::test
