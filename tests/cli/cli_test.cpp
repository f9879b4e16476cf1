// The command line run as a tester scripts it: the real executable, real files.
#include <cstdlib>
#include <map>

#include "cli_fixture.h"

namespace halyard::test {
namespace {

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
                                             "--quiet"};

// The bytes of a scripted run are pinned by its seed and time; a change here is a change of
// every document testers compare against.
TEST_F(CliTest, SeededRunWritesTheGoldenFiles) {
  std::vector<std::string> args = kGoldenRun;
  args.insert(args.end(), {"--target", (dir_ / "out").string()});
  const CliResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const fs::path golden = fs::path(HALYARD_TEST_DATA) / "cli";
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
    const std::string written = ReadBytes(dir_ / "out" / name);
    if (std::getenv("HALYARD_UPDATE_GOLDEN")) halyard::test::WriteBytes(golden / name, written);
    EXPECT_EQ(written, ReadBytes(golden / name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "4.txt"));
}

TEST_F(CliTest, SameSeedAndTimeGiveIdenticalBytesAcrossChannels) {
  const CliResult a = Run({"--seed", "5", "--now", "2026-01-02 03:04:05", "--batch", "3",
                           "--target", (dir_ / "a").string()});
  WriteBytes(dir_ / "port.txt", "");  // a port must exist; a file stands for one
  const CliResult b = Run({"--seed", "5", "--now", "2026-01-02 03:04:05", "--batch", "3",
                           "--channel", "port", "--target", (dir_ / "port.txt").string()});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(Slurp(dir_ / "a" / "1.txt"), Slurp(dir_ / "port.txt"));
  EXPECT_NE(a.out.find("3 documents, 1 batch, 2.2 KiB, "), std::string::npos) << a.out;
}

// Files written a few at once are the files written one by one: the same names, the same bytes.
TEST_F(CliTest, AnyNumberOfWritersWritesTheSameFiles) {
  const auto contents = [](const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
      files[entry.path().filename().string()] = Slurp(entry.path());
    return files;
  };
  for (const char* channel : {"ascii", "sap"}) {
    std::map<std::string, std::string> first;
    for (const char* jobs : {"1", "8"}) {
      SCOPED_TRACE(std::string(channel) + " with --jobs " + jobs);
      const fs::path folder = dir_ / (std::string(channel) + jobs);
      const CliResult r = Run({"--seed", "9", "--now", "2026-01-02 03:04:05", "--count", "40",
                               "--batch", "2", "--channel", channel, "--overwrite", "--jobs", jobs,
                               "--quiet", "--target", folder.string()});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const auto files = contents(folder);
      if (channel == std::string("ascii")) {
        EXPECT_EQ(files.size(), 40u);
      }
      if (first.empty()) {
        first = files;
      } else {
        EXPECT_TRUE(files == first);
      }
    }
  }
}

// A folder typed in Greek is that folder, and the port a file of that name, whatever code page
// the system runs with (the Windows build runs these cases under a Western one too).
TEST_F(CliTest, GreekTargetNamesAreTheNamesTyped) {
  const auto utf8 = [](const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
  };
  const fs::path folder = dir_ / fs::path(u8"Έγγραφα ΑΩ");
  CliResult r =
      Run({"--count", "1", "--quiet", "--target", utf8(folder / fs::path(u8"υποφάκελος"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(folder / fs::path(u8"υποφάκελος") / "1.txt"));
  WriteBytes(folder / fs::path(u8"θύρα.prn"), "");  // a port must exist
  r = Run({"--count", "1", "--quiet", "--channel", "port", "--target",
           utf8(folder / fs::path(u8"θύρα.prn"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(fs::file_size(folder / fs::path(u8"θύρα.prn")), 0u) << "the port is written";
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
  CliResult r = Run({"--count", "2", "--channel", "port", "--target", failingPort, "--quiet"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  // A port is opened for each batch: one that is not there fails each, as the table says.
  const std::string missingPort = (dir_ / "none").string();
  r = Run({"--count", "2", "--channel", "port", "--target", missingPort, "--quiet"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("halyard-cli: No such port \"" + missingPort + "\"", 0), 0u) << r.err;
  // A folder that cannot be created ends the run before its first batch.
  halyard::test::WriteBytes(dir_ / "file", "x");
  r = Run({"--target", (dir_ / "file" / "sub").string(), "--quiet"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("halyard-cli: Could not create " + (dir_ / "file" / "sub").string()),
            std::string::npos)
      << r.err;
  // An empty folder name names nothing: a bad argument, nothing made.
  r = Run({"--target", "", "--quiet"});
  EXPECT_EQ(r.exitCode, 2);
  // Nothing to make is no failure.
  r = Run({"--count", "0", "--target", (dir_ / "none").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("0 documents, 0 batches, 0 bytes, ", 0), 0u) << r.out;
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
  CliResult r = Run(args, {spool, "CORVAPI_RESULT="});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* n : {"1", "2"}) {
    const fs::path call = dir_ / "spool" / "spool.host" / "lane" / ("00000" + std::string(n));
    EXPECT_EQ(ReadBytes(fs::path(call).concat(".txt")),
              ReadBytes(dir_ / "ascii" / (std::string(n) + ".txt")))
        << n;
  }

  // A failing result is reported, the batches failing the same way after it summed up, and the
  // exit status says so.
  r = Run(args, {spool, "CORVAPI_RESULT=-4"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "halyard-cli: Return from MAICOMM4=-4\n"
            "halyard-cli: ... and 1 more batch failed the same way\n");

  // Without its library the run does not start.
#ifdef _WIN32
  args.insert(args.end(), {"--spooler-library", "halyard-absent.dll"});
  r = Run(args, {spool});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "halyard-cli: LoadLibrary error 126\n");
#else
  args.insert(args.end(), {"--spooler-library", "libhalyard-absent.so"});
  r = Run(args, {spool});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(
      r.err.rfind("halyard-cli: LoadLibrary error 0: libhalyard-absent.so: cannot open shared "
                  "object file",
                  0),
      0u)
      << r.err;
#endif
}

}  // namespace
}  // namespace halyard::test
