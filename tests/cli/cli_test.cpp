// The command line run as a tester scripts it: the real executable, real files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/run_program.h"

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

// What the program writes as text, its lines ended by line feeds (Windows ends them with CR LF).
std::string TextLines(std::string text) {
#ifdef _WIN32
  std::string lines;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) lines += text[k];
  }
  return lines;
#else
  return text;
#endif
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("halyard-cli-" + std::to_string(halyard::test::CurrentProcessId()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the command line; `env` holds "NAME=value" settings for it alone.
  Result Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    Result r;
    r.exitCode = halyard::test::RunProgram(HALYARD_CLI, args, (dir_ / "stdout").string(),
                                           (dir_ / "stderr").string(), env);
    r.out = TextLines(Slurp(dir_ / "stdout"));
    r.err = TextLines(Slurp(dir_ / "stderr"));
    return r;
  }

  fs::path dir_;
};

const std::vector<std::string> kGoldenRun = {"--count",
                                             "3",
                                             "--batch",
                                             "2",
                                             "--lines",
                                             "3",
                                             "--seed",
                                             "20261218",
                                             "--now",
                                             "2026-12-18 09:05:07",
                                             "--withholding",
                                             "--fuel",
                                             "20",
                                             "--station-licence",
                                             "--civil-card",
                                             "ΑΚ123456",
                                             "--date",
                                             "2026-01-31",
                                             "--layout",
                                             "1",
                                             "--no-complex",
                                             "--email",
                                             "test@example.com",
                                             "--decimal-separator",
                                             ",",
                                             "--quiet"};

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
    if (std::getenv("HALYARD_UPDATE_GOLDEN"))
      std::ofstream(golden / name, std::ios::binary) << written;
    EXPECT_EQ(written, Slurp(golden / name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "4.txt"));
}

TEST_F(CliTest, SameSeedAndTimeGiveIdenticalBytesAcrossChannels) {
  const Result a = Run({"--seed", "5", "--now", "2026-01-02 03:04:05", "--batch", "3", "--target",
                        (dir_ / "a").string()});
  std::ofstream(dir_ / "port.txt") << "";  // a port must exist; a file stands for one
  const Result b = Run({"--seed", "5", "--now", "2026-01-02 03:04:05", "--batch", "3", "--channel",
                        "port", "--target", (dir_ / "port.txt").string()});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(Slurp(dir_ / "a" / "1.txt"), Slurp(dir_ / "port.txt"));
  EXPECT_NE(a.out.find("3 documents, 1 batches, "), std::string::npos) << a.out;
}

// A folder typed in Greek is that folder, and the port a file of that name, whatever code page
// the system runs with (the Windows build runs these cases under a Western one too).
TEST_F(CliTest, GreekTargetNamesAreTheNamesTyped) {
  const auto utf8 = [](const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
  };
  const fs::path folder = dir_ / fs::path(u8"Έγγραφα ΑΩ");
  Result r = Run({"--count", "1", "--quiet", "--target", utf8(folder / fs::path(u8"υποφάκελος"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(folder / fs::path(u8"υποφάκελος") / "1.txt"));
  std::ofstream(folder / fs::path(u8"θύρα.prn")) << "";  // a port must exist
  r = Run({"--count", "1", "--quiet", "--channel", "port", "--target",
           utf8(folder / fs::path(u8"θύρα.prn"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(fs::file_size(folder / fs::path(u8"θύρα.prn")), 0u) << "the port is written";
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
      {{"--date", "2024-1-123"}, "--date"},
      {{"--date", "2023-02-29"}, "--date"},
      {{"--now", "2026-01-02 24:00:00"}, "--now"},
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
#ifdef _WIN32
  // No device fills up here; a port that cannot be opened fails every batch alike.
  const std::string failingPort = (dir_ / "missing" / "port").string();
  const std::string reason = "No such port";
#else
  const std::string failingPort = "/dev/full";
  const std::string reason = "No space left on device";
#endif
  Result r = Run({"--count", "2", "--channel", "port", "--target", failingPort, "--quiet"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  // A folder that cannot be created ends the run before its first batch.
  std::ofstream(dir_ / "file") << "x";
  r = Run({"--target", (dir_ / "file" / "sub").string(), "--quiet"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("Could not create " + (dir_ / "file" / "sub").string()), std::string::npos)
      << r.err;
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
  const std::vector<std::string> run = {
      "--seed", "9", "--now", "2026-01-02 03:04:05", "--count", "2", "--batch", "3", "--quiet"};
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
    EXPECT_EQ(Slurp(fs::path(call).concat(".txt")),
              Slurp(dir_ / "ascii" / (std::string(n) + ".txt")))
        << n;
  }

  // A failing result is reported for every batch and the exit status says so.
  r = Run(args, {spool, "CORVAPI_RESULT=-4"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Return from MAICOMM4=-4\nReturn from MAICOMM4=-4\n");

  // Without its library the run does not start.
#ifdef _WIN32
  args.insert(args.end(), {"--spooler-library", "halyard-absent.dll"});
  r = Run(args, {spool});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "LoadLibrary error 126\n");
#else
  args.insert(args.end(), {"--spooler-library", "libhalyard-absent.so"});
  r = Run(args, {spool});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(
      r.err.rfind("LoadLibrary error 0: libhalyard-absent.so: cannot open shared object file", 0),
      0u)
      << r.err;
#endif
}

TEST_F(CliTest, HelpAndVersion) {
  Result r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("--channel ascii|sap|port|virtual|printer"), std::string::npos);
  r = Run({"--version"});
  EXPECT_EQ(r.out, "halyard-cli 1.4.0.0\n");
}

}  // namespace
