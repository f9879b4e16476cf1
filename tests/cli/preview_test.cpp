// The documents on standard output instead of their channel (--target -, --show), and the
// options of where the documents go that name nothing or do not fit together.
#include <sstream>

#include "cli_fixture.h"
#include "support/cp1253.h"

namespace halyard::test {
namespace {

const std::vector<std::string> kPinned = {"--seed", "5", "--now", "2026-12-18 09:00:00"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The ASCII files a run left, 1.txt on, one after the other.
std::string Files(const fs::path& folder) {
  std::string bytes;
  for (int n = 1; fs::exists(folder / (std::to_string(n) + ".txt")); ++n)
    bytes += Slurp(folder / (std::to_string(n) + ".txt"));
  return bytes;
}

// --target - writes what the files of the same run hold, byte for byte, and nothing else; the
// summary goes to standard error, and no folder "-" is made.
TEST_F(CliTest, TargetDashWritesTheBytesTheFilesWouldHold) {
  const std::vector<std::vector<std::string>> runs = {
      {"--count", "3", "--batch", "2"},
      {"--mode", "all", "--batch", "1", "--lines", "2", "--layout", "0", "--position", "1"},
      {"--type", "173", "--batch", "0"},
  };
  for (const auto& run : runs) {
    const fs::path files = dir_ / "files";
    fs::remove_all(files);
    ASSERT_EQ(Run(With(With(run, kPinned), {"--target", files.string()})).exitCode, 0);
    const CliResult shown =
        RunProgram(HALYARD_CLI, With(With(run, kPinned), {"--target", "-"}), {.folder = dir_});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_TRUE(shown.out == Files(files)) << run[0] << " " << run[1];
    EXPECT_EQ(TextLines(shown.err).rfind("halyard-cli: ", 0), 0u) << shown.err;
    EXPECT_FALSE(fs::exists(dir_ / "-"));
  }
}

// --show gives the same documents for reading: UTF-8, line feeds alone, each document after the
// first on a rule of its own, whatever the channel; nothing is delivered.
TEST_F(CliTest, ShowGivesTheDocumentsForReading) {
  const std::vector<std::string> run = With(kPinned, {"--count", "3", "--batch", "2"});
  ASSERT_EQ(Run(With(run, {"--target", (dir_ / "files").string()})).exitCode, 0);
  // Each file's documents, apart at its form feeds.
  std::string expected;
  for (int n = 1; n <= 3; ++n) {
    std::istringstream documents(Slurp(dir_ / "files" / (std::to_string(n) + ".txt")));
    for (std::string document; std::getline(documents, document, '\f');) {
      if (!expected.empty()) expected += std::string(58, '=') + "\n";
      std::string text = Cp1253ToUtf8(document);
      for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
      expected += text;
      if (expected.back() != '\n') expected += '\n';
    }
  }
  ASSERT_NE(expected.find("\n" + std::string(58, '=') + "\n"), std::string::npos);
  // The printer's module is not even loaded: the documents go nowhere but to the output.
  for (const char* channel : {"ascii", "sap", "virtual", "printer"}) {
    const CliResult shown =
        Run(With(run, {"--show", "--channel", channel, "--target", (dir_ / "not-made").string()}));
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_TRUE(TextLines(shown.out) == expected) << channel << ":\n" << shown.out;
    EXPECT_FALSE(fs::exists(dir_ / "not-made")) << channel;
  }
}

#ifndef _WIN32
// A reader that goes away early ends the run at once and quietly: no death by SIGPIPE, no
// message, status 0, long before the five million documents asked for are made.
TEST_F(CliTest, APreviewWhoseReaderGoesAwayEndsQuietly) {
  for (const char* preview : {"--target -", "--show"}) {
    const CliResult r = RunProgram("bash",
                                   {"-c",
                                    std::string("\"$0\" --count 100000 --batch 50 ") + preview +
                                        " | head -c 100 >/dev/null; echo \"${PIPESTATUS[0]}\"",
                                    HALYARD_CLI},
                                   {.timeout = std::chrono::minutes(2)});
    EXPECT_EQ(r.out, "0\n") << preview;
    EXPECT_EQ(r.err, "") << preview;
  }
}
#endif

// What names nothing, or asks a channel for what it does not do, is a bad argument: exit 2,
// nothing made.
TEST_F(CliTest, WhereTheyGoMustNameSomethingTheChannelTakes) {
  const struct {
    std::vector<std::string> args;
    std::string message;  // the first line, after the program's name
  } cases[] = {
      {{"--target", ""},
       "--target: an empty text names no folder, port, printer address or "
       "print queue"},
      {{"--target=", "--channel", "printer"},
       "--target: an empty text names no folder, port, printer address or print queue"},
      {{"--manifest", ""}, "--manifest: an empty text names no file"},
      {{"--target", "-", "--channel", "sap"},
       "--target: - is standard output, which takes the documents of --channel ascii only "
       "(--show shows those of any channel)"},
      {{"--spooler-library", "lib.so"},
       "--spooler-library: the library loaded by --channel virtual; the ascii channel loads no "
       "library"},
      {{"--spooler-library", "lib.so", "--channel", "printer"},
       "--spooler-library: the library loaded by --channel virtual; the printer channel loads no "
       "library"},
      {{"--channel", "virtual", "--spooler-library", "lib.so", "--show"},
       "--spooler-library: --show loads no library"},
      {{"--show", "--manifest", "m.jsonl"}, "--manifest: --show delivers nothing to record"},
      {{"--target", "-", "--append"}, "--append: --target - numbers no files"},
      {{"--target", "-", "--overwrite"}, "--overwrite: --target - replaces no file"},
      {{"--show", "--jobs", "2"}, "--jobs: --show writes no files"},
      {{"--target", "-", "--jobs", "1"}, "--jobs: --target - writes no files"},
      {{"--target", "-", "--summary", "json"},
       "--summary json: the documents of --target - take standard output; the summary goes to "
       "standard error"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunProgram(HALYARD_CLI, c.args, {.folder = dir_});
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(TextLines(r.err).substr(0, TextLines(r.err).find('\n')), "halyard-cli: " + c.message);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace halyard::test
