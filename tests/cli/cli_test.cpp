// The command line run as a tester scripts it: the real executable, real files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Result {
  int exitCode = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("halyard-cli-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the command line; `env` holds "NAME=value" settings for it alone.
  Result Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::string cmd = "env";
    for (const auto& e : env) cmd += " " + Quote(e);
    cmd += " " + Quote(HALYARD_CLI);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote((dir_ / "stdout").string()) + " 2>" + Quote((dir_ / "stderr").string()) + " </dev/null";
    Result r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(dir_ / "stdout");
    r.err = Slurp(dir_ / "stderr");
    return r;
  }

  fs::path dir_;
};

const std::vector<std::string> kGoldenRun = {
    "--count", "3", "--batch", "2", "--lines", "3", "--seed", "20261218", "--now", "2026-12-18 09:05:07",
    "--withholding", "--fuel", "20", "--station-licence", "--civil-card", "ΑΚ123456", "--date", "2026-01-31",
    "--layout", "1", "--no-complex", "--email", "test@example.com", "--decimal-separator", ",", "--quiet"};

// The bytes of a scripted run are pinned by its seed and time; a change here is a change of
// every document testers compare against.
TEST_F(CliTest, SeededRunWritesTheGoldenFiles) {
  std::vector<std::string> args = kGoldenRun;
  args.insert(args.end(), {"--target", (dir_ / "out").string()});
  const Result r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const fs::path golden = fs::path(HALYARD_TEST_DATA) / "cli";
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
    const std::string written = Slurp(dir_ / "out" / name);
    if (std::getenv("HALYARD_UPDATE_GOLDEN")) std::ofstream(golden / name, std::ios::binary) << written;
    EXPECT_EQ(written, Slurp(golden / name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "4.txt"));
}

TEST_F(CliTest, SameSeedAndTimeGiveIdenticalBytesAcrossChannels) {
  const Result a = Run({"--seed", "5", "--now", "2026-01-02 03:04:05", "--batch", "3", "--target", (dir_ / "a").string()});
  const Result b = Run({"--seed", "5", "--now", "2026-01-02 03:04:05", "--batch", "3", "--channel", "port",
                        "--target", (dir_ / "port.txt").string()});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(Slurp(dir_ / "a" / "1.txt"), Slurp(dir_ / "port.txt"));
  EXPECT_NE(a.out.find("3 documents, 1 batches, "), std::string::npos) << a.out;
}

TEST_F(CliTest, BadArgumentsExitTwoNamingTheArgument) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--mode", "some"}, "--mode"},
      {{"--count"}, "--count"},
      {{"--count", "--quiet"}, "--count"},
      {{"--type", "5"}, "--type"},
      {{"--rel-type", "-750"}, "--rel-type"},
      {{"--fuel", "99"}, "--fuel"},
      {{"--currency", "ZZZ"}, "--currency"},
      {{"--date", "2026-13-01"}, "--date"},
      {{"--now", "yesterday"}, "--now"},
      {{"--position", "x"}, "--position"},
      {{"--seed", "-1"}, "--seed"},
      {{"--channel", "fax"}, "--channel"},
      {{"--decimal-separator", ",,"}, "--decimal-separator"},
      {{"--quiet=yes"}, "--quiet"},
      {{"stray"}, "stray"},
  };
  for (const auto& [args, named] : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, ExitCodesTellDeliveredFailedAndNotStarted) {
  // A failing port: every batch reported, the run goes on.
  Result r = Run({"--count", "2", "--channel", "port", "--target", "/dev/full", "--quiet"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  // A folder that cannot be created ends the run before its first batch.
  std::ofstream(dir_ / "file") << "x";
  r = Run({"--target", (dir_ / "file" / "sub").string(), "--quiet"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("Could not create " + (dir_ / "file" / "sub").string()), std::string::npos) << r.err;
  r = Run({"--target", "", "--quiet"});
  EXPECT_EQ(r.exitCode, 3);
  // Nothing to make is no failure.
  r = Run({"--count", "0", "--target", (dir_ / "none").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("0 documents, 0 batches"), std::string::npos) << r.out;
}

// The virtual printer channel with the stand-in spooler library that the build puts beside the
// command line: the spooler gets the very bytes the file channel writes.
TEST_F(CliTest, VirtualPrinterRunReachesTheSpooler) {
  const std::vector<std::string> run = {"--seed", "9", "--now", "2026-01-02 03:04:05", "--count", "2", "--batch", "3",
                                        "--quiet"};
  std::vector<std::string> args = run;
  args.insert(args.end(), {"--target", (dir_ / "ascii").string()});
  ASSERT_EQ(Run(args).exitCode, 0);

  args = run;
  args.insert(args.end(), {"--channel", "virtual", "--target", "lane@spool.host"});
  const std::string spool = "CORVAPI_SPOOL_DIR=" + (dir_ / "spool").string();
  Result r = Run(args, {spool, "CORVAPI_RESULT="});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* n : {"1", "2"}) {
    const fs::path call = dir_ / "spool" / "spool.host" / "lane" / ("00000" + std::string(n));
    EXPECT_EQ(Slurp(fs::path(call).concat(".txt")), Slurp(dir_ / "ascii" / (std::string(n) + ".txt"))) << n;
  }

  // A failing result is reported for every batch and the exit status says so.
  r = Run(args, {spool, "CORVAPI_RESULT=-4"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Return from MAICOMM4=-4\nReturn from MAICOMM4=-4\n");

  // Without its library the run does not start.
  args.insert(args.end(), {"--spooler-library", "libhalyard-absent.so"});
  r = Run(args, {spool});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err.rfind("LoadLibrary error 0: libhalyard-absent.so: cannot open shared object file", 0), 0u) << r.err;
}

TEST_F(CliTest, HelpAndVersion) {
  Result r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("--channel ascii|sap|port|virtual|printer"), std::string::npos);
  r = Run({"--version"});
  EXPECT_EQ(r.out, "halyard-cli 1.4.0.0\n");
}

}  // namespace
