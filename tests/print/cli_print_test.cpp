// halyard-cli --channel printer: the real executable, without a display, against a private
// CUPS server.
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/child_process.h"
#include "common/run_program.h"
#include "common/scratch_folder.h"
#include "pdf_probe.h"
#include "print_fixture.h"
#include "private_cupsd.h"
#include "support/cp1253.h"

namespace halyard {
namespace {

using namespace halyard::test;

// `args` and then those of a seeded run.
std::vector<std::string> Seeded(std::vector<std::string> args) {
  // The fixed seed and clock let two separate processes produce the same documents, which is what
  // makes the printed pages comparable with the written files. The run is three batches of two
  // documents.
  args.insert(args.end(), {"--count", "3", "--batch", "2", "--lines", "3", "--seed", "20261218",
                           "--now", "2026-12-18 09:05:07", "--quiet"});
  return args;
}

// The framework builds a new fixture for each test, so a server with its queues and jobs is not
// shared between tests, and neither is the folder.
class CliPrintTest : public ::testing::Test {
 protected:
  // The command line with no display and no platform chosen, talking to the private server.
  ProgramResult Cli(const std::vector<std::string>& args) {
    // The bare names are the variables the program is to run without; only CUPS_SERVER is given a
    // value.
    return RunProgram(HALYARD_CLI, args,
                      {.env = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                               "CUPS_SERVER=" + server_.Address()}});
  }

  PrivateCupsd server_;
  WorkFolder folder_;
};

// The text as pdftotext lays it out: runs of blanks are one blank, no trailing blanks.
std::string OneBlank(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Drops a blank at the start of the text, after another blank or at the start of a line. "A  B
    // \n C" becomes "A B\nC".
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    // One pop is enough, because the runs have already been cut to a single blank.
    if (c == '\n' && !out.empty() && out.back() == ' ') out.pop_back();
    out += c;
  }
  return out;
}

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  // A separator at the very end adds no empty last part: "a\fb\f" gives two parts, and an empty
  // text gives none. The page count below is compared with this number.
  for (std::string part; std::getline(in, part, at);) parts.push_back(part);
  return parts;
}

TEST_F(CliPrintTest, printsEachBatchAsOneJobWithTheDocumentsOfTheSameRunToAFile) {
  server_.AddQueue("office");
  WriteBlackLogo(60, 30);  // nothing to say of it
  const ProgramResult printed = Cli(Seeded({"--channel", "printer", "--target", "office"}));
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_EQ(printed.err, "");
  const ProgramResult written =
      Cli(Seeded({"--channel", "ascii", "--target", folder_.File("ascii")}));
  ASSERT_EQ(written.exitCode, 0) << written.err;

  const std::vector<JobRecord> jobs = server_.WaitForFinishedJobs("office", 3);
  ASSERT_EQ(jobs.size(), 3u);
  for (int batch = 1; batch <= 3; ++batch) {
    SCOPED_TRACE(batch);
    const JobRecord& job = jobs[static_cast<std::size_t>(batch - 1)];
    EXPECT_EQ(job.name, "halyard " + std::to_string(batch));  // the program's first jobs
    EXPECT_EQ(job.state, "completed");
    EXPECT_EQ(job.impressions, 2);

    const std::vector<std::string> documents =
        Split(ReadBytes(folder_.File("ascii/" + std::to_string(batch) + ".txt")), '\f');
    const std::vector<std::string> pages = PdfPageTexts(server_.CapturedOutput(job.id));
    ASSERT_EQ(pages.size(), documents.size());
    for (std::size_t d = 0; d < documents.size(); ++d) {
      const std::string page = OneBlank(pages[d]);
      for (std::string line : Split(documents[d], '\n')) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line.size() > 86) continue;  // the ESEND line runs off the page
        EXPECT_THAT(page, ::testing::HasSubstr(OneBlank(Cp1253ToUtf8(line)))) << "page " << d + 1;
      }
    }
  }
}

// Left out of every page, and said once for the run, not for each of its jobs.
TEST_F(CliPrintTest, aLogoThatIsMissingOrDamagedIsSaidOnceAndThePagesPrintWithoutIt) {
  server_.AddQueue("office");
  const std::string in = "halyard-cli: The logo \"logo_sample.bmp\" in \"" + folder_.Path() + "\" ";
  const std::string without = ": the pages are printed without it\n";
  struct Case {
    const char* what;
    const char* logo;  // none when null
    std::string problem;
  };
  for (const Case& c :
       {Case{"missing", nullptr, "is not there"},
        Case{"damaged", "BM not a bitmap at all", "cannot be read as a bitmap ("}}) {
    SCOPED_TRACE(c.what);
    if (c.logo) WriteBytes(folder_.File("logo_sample.bmp"), c.logo);
    const ProgramResult printed =
        Cli({"--channel", "printer", "--target", "office", "--count", "2", "--quiet"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_THAT(printed.err, ::testing::StartsWith(in + c.problem));
    EXPECT_THAT(printed.err, ::testing::EndsWith(without));
    EXPECT_EQ(Split(printed.err, '\n').size(), 1u) << printed.err;
  }
  EXPECT_EQ(server_.WaitForFinishedJobs("office", 4).size(), 4u);
}

// Told as soon as the first job without it is printed, not at the end of the run, so that a
// tester watching a long run, or one that a second Ctrl-C ends, has heard it.
TEST_F(CliPrintTest, aLogoLeftOutIsToldWhenTheFirstJobIsPrintedAndNotAgain) {
  server_.AddQueue("office");
  // Its errors read here line by line; a pause after each of its eight batches.
  ChildProcess run({"/bin/sh", "-c",
                    "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; CUPS_SERVER=\"$1\" exec \"$0\" "
                    "--channel printer --target office --count 8 --interval 250 --quiet "
                    "2>&1 >/dev/null",
                    HALYARD_CLI, server_.Address()});
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(run.ReadLine(), "halyard-cli: The logo \"logo_sample.bmp\" in \"" + folder_.Path() +
                                "\" is not there: the pages are printed without it");
  // Its later jobs, each after a pause, are still to come.
  EXPECT_LT(server_.Jobs("office").size(), 8u) << "told only at the end of the run";
  EXPECT_EQ(run.ReadLine(), "");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(server_.WaitForFinishedJobs("office", 8).size(), 8u);
}

// Both refusals are expected in the error output, so the first one must not end the run. A refused
// job exits with 1, while a printer that cannot be found exits with 3.
TEST_F(CliPrintTest, reportsEveryRefusedJobAndEndsWithAFailure) {
  server_.AddQueue("closed");
  server_.Admin("cupsreject", {"closed"});
  const ProgramResult refused =
      Cli({"--channel", "printer", "--target", "closed", "--count", "2", "--quiet"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err,
            "halyard-cli: Printer \"closed\" refused the print job \"halyard 1\": Destination "
            "\"closed\" is not accepting jobs.\n"
            "halyard-cli: Printer \"closed\" refused the print job \"halyard 2\": Destination "
            "\"closed\" is not accepting jobs.\n");

  const ProgramResult missing = Cli({"--channel", "printer", "--target", "nowhere", "--quiet"});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_EQ(missing.err, "halyard-cli: Printer \"nowhere\" not found\n");
}

TEST_F(CliPrintTest, withNoQueueAtAllARunSaysSoAndHowToListThemWhateverItNames) {
  for (const std::vector<std::string>& target :
       {std::vector<std::string>{}, std::vector<std::string>{"--target", "office"}}) {
    std::vector<std::string> args = {"--channel", "printer", "--quiet"};
    args.insert(args.end(), target.begin(), target.end());
    const ProgramResult none = Cli(args);
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_EQ(none.err,
              "halyard-cli: No printer to print on: the print system lists no printer queue (add "
              "one; lpstat -e lists them)\n");
  }
}

TEST_F(CliPrintTest, withoutATargetTheFirstInstalledPrinterPrints) {
  // Added in reverse order, so the test tells the first by name from the first created.
  server_.AddQueue("zeta");
  server_.AddQueue("alpha");
  const ProgramResult printed = Cli({"--channel", "printer", "--count", "2", "--batch", "3"});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_EQ(server_.WaitForFinishedJobs("alpha", 2).size(), 2u);
  // What the print system took, rather than bytes.
  EXPECT_THAT(printed.out, ::testing::StartsWith("6 documents, 2 batches, 6 pages in 2 print "
                                                 "jobs, "));
}

}  // namespace
}  // namespace halyard
