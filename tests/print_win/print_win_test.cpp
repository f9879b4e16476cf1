// halyard-cli.exe --channel printer under Wine, whose print spooler lists the queues of the
// tests' own print server as Windows printers: each batch arrives there as one job with its
// title, one page per document, and each page reads back as its document.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/run_program.h"
#include "common/scratch_folder.h"
#include "support/cp1253.h"

namespace halyard {
namespace {

using namespace halyard::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the print server kept of one job (cups_server.sh).
struct Job {
  int id = 0;
  std::string title;
  std::vector<std::string> pages;  // the text of each page, UTF-8
  std::string images;              // pdfimages -list
  std::string words;               // pdftotext -bbox: each word with its box, in points
  std::string fonts;               // pdffonts
};

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, at);) parts.push_back(part);
  return parts;
}

// The text as pdftotext lays it out: runs of blanks are one blank, no trailing blanks, LF ends.
std::string OneBlank(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    if (c == '\n' && !out.empty() && out.back() == ' ') out.pop_back();
    out += c;
  }
  return out;
}

std::vector<int> JobIds(const std::string& queue) {
  std::vector<int> ids;
  for (const std::string& name : FileNamesIn(fs::path(HALYARD_PRINT_JOBS) / queue)) {
    if (name.ends_with(".title")) ids.push_back(std::stoi(name));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The jobs of the queue that arrived after `before`, once there are `count` of them (a minute
// at most).
std::vector<Job> NewJobs(const std::string& queue, const std::vector<int>& before,
                         std::size_t count) {
  std::vector<int> fresh;
  for (int tries = 0; tries < 600; ++tries) {
    fresh.clear();
    for (const int id : JobIds(queue)) {
      if (std::find(before.begin(), before.end(), id) == before.end()) fresh.push_back(id);
    }
    if (fresh.size() >= count) break;
    std::this_thread::sleep_for(100ms);
  }
  std::vector<Job> jobs;
  const fs::path folder = fs::path(HALYARD_PRINT_JOBS) / queue;
  for (const int id : fresh) {
    const std::string file = (folder / std::to_string(id)).string();
    std::vector<std::string> pages = Split(ReadBytes(file + ".txt"), '\f');
    if (!pages.empty() && OneBlank(pages.back()).empty()) pages.pop_back();
    jobs.push_back({id, ReadBytes(file + ".title"), pages, ReadBytes(file + ".images"),
                    ReadBytes(file + ".bbox"), ReadBytes(file + ".fonts")});
  }
  return jobs;
}

// A 24-bit Windows bitmap of the given size, black.
std::string BlackBitmap(int width, int height) {
  const int row = (width * 3 + 3) / 4 * 4;
  const int pixels = row * height;
  std::string bmp;
  const auto put = [&bmp](std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) bmp += static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  bmp += "BM";
  put(static_cast<std::uint32_t>(54 + pixels), 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(static_cast<std::uint32_t>(pixels), 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  bmp.append(static_cast<std::size_t>(pixels), '\0');
  return bmp;
}

class PrintWinTest : public ::testing::Test {
 protected:
  ProgramResult Cli(const std::vector<std::string>& args) {
    ProgramResult result =
        RunProgram(HALYARD_CLI, args, {.folder = folder_.Path(), .timeout = 120s});
    result.err.erase(std::remove(result.err.begin(), result.err.end(), '\r'), result.err.end());
    return result;
  }

  ScratchFolder folder_{"print"};
};

std::vector<std::string> Seeded(std::vector<std::string> args) {
  args.insert(args.end(), {"--count", "3", "--batch", "2", "--lines", "3", "--seed", "20261218",
                           "--now", "2026-12-18 09:05:07", "--quiet"});
  return args;
}

// The Greek of the documents reads as Greek on the page, also on a Western code page (the
// same case runs under both).
TEST_F(PrintWinTest, printsEachBatchAsOneJobWhosePagesReadAsTheDocumentsOfTheSameRun) {
  WriteBytes(folder_ / "logo_sample.bmp", BlackBitmap(60, 30));  // nothing to say of it
  const std::vector<int> before = JobIds("office");
  const ProgramResult printed = Cli(Seeded({"--channel", "printer", "--target", "office"}));
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_EQ(printed.err, "");
  const ProgramResult written = Cli(Seeded({"--channel", "ascii", "--target", folder_ / "ascii"}));
  ASSERT_EQ(written.exitCode, 0) << written.err;

  const std::vector<Job> jobs = NewJobs("office", before, 3);
  ASSERT_EQ(jobs.size(), 3u);
  for (int batch = 1; batch <= 3; ++batch) {
    SCOPED_TRACE(batch);
    const Job& job = jobs[static_cast<std::size_t>(batch - 1)];
    EXPECT_EQ(job.title, "halyard " + std::to_string(batch));  // the program's first jobs
    const std::vector<std::string> documents =
        Split(ReadBytes(folder_ / ("ascii/" + std::to_string(batch) + ".txt")), '\f');
    ASSERT_EQ(job.pages.size(), documents.size());
    for (std::size_t d = 0; d < documents.size(); ++d) {
      const std::string page = OneBlank(job.pages[d]);
      for (std::string line : Split(documents[d], '\n')) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line.size() > 86) continue;  // the ESEND line runs off the page
        EXPECT_THAT(page, ::testing::HasSubstr(OneBlank(Cp1253ToUtf8(line)))) << "page " << d + 1;
      }
    }
  }
}

TEST_F(PrintWinTest, withoutATargetTheFirstPrinterInAlphabeticalOrderPrints) {
  const std::vector<int> before = JobIds("alpha");
  const ProgramResult printed = Cli({"--channel", "printer", "--count", "2", "--batch", "3"});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  const std::vector<Job> jobs = NewJobs("alpha", before, 2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].pages.size(), 3u);
  EXPECT_THAT(printed.out, ::testing::StartsWith("6 documents, 2 batches, 6 pages in 2 print "
                                                 "jobs, "));
}

// The logo of the current folder is on every page; one that is not there or cannot be read is
// left out, the pages print all the same, and the run of three jobs says so once, not for each.
TEST_F(PrintWinTest, theLogoOfTheCurrentFolderIsOnEveryPageAndAMissingOrDamagedOneIsLeftOut) {
  struct Case {
    const char* what;
    std::optional<std::string> logo;
    int images;        // in each job
    const char* said;  // after `folder` in the note; none when null
  };
  for (const Case& c :
       {Case{"a bitmap", BlackBitmap(60, 30), 2, nullptr},
        Case{"not a bitmap", "BM not a bitmap at all", 0, "\" cannot be read as a bitmap"},
        Case{"none", std::nullopt, 0, "\" is not there: "}}) {
    SCOPED_TRACE(c.what);
    fs::remove(folder_ / "logo_sample.bmp");
    if (c.logo) WriteBytes(folder_ / "logo_sample.bmp", *c.logo);
    const std::vector<int> before = JobIds("office");
    const ProgramResult printed = Cli(
        {"--channel", "printer", "--target", "office", "--count", "3", "--batch", "2", "--quiet"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    if (c.said) {
      EXPECT_THAT(printed.err,
                  ::testing::StartsWith("halyard-cli: The logo \"logo_sample.bmp\" in \""));
      EXPECT_THAT(printed.err, ::testing::HasSubstr(c.said));
      EXPECT_THAT(printed.err, ::testing::EndsWith(": the pages are printed without it\n"));
      EXPECT_EQ(Split(printed.err, '\n').size(), 1u) << printed.err;
    } else {
      EXPECT_EQ(printed.err, "");
    }
    const std::vector<Job> jobs = NewJobs("office", before, 3);
    ASSERT_EQ(jobs.size(), 3u);
    for (const Job& job : jobs) {
      EXPECT_EQ(job.pages.size(), 2u);
      // pdfimages -list: two heading lines, then one line for each picture of each page.
      const std::size_t lines = Split(job.images, '\n').size();
      EXPECT_EQ(lines, 2u + static_cast<std::size_t>(c.images)) << job.images;
    }
  }
}

// The smallest left and top of the words' boxes, in points.
std::pair<double, double> TextCorner(const std::string& words) {
  static const std::regex box("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"");
  double left = 1e9, top = 1e9;
  for (auto it = std::sregex_iterator(words.begin(), words.end(), box);
       it != std::sregex_iterator(); ++it) {
    left = std::min(left, std::stod((*it)[1]));
    top = std::min(top, std::stod((*it)[2]));
  }
  return {left, top};
}

// The page in the printer's own dots, from the corner of its printable area: the text from 20
// dots in and 400 down, the logo at its own size, one pixel a dot; the totals in the bold of
// the body's face.
TEST_F(PrintWinTest, thePageIsLaidOutInThePrintersDotsFromItsPrintableArea) {
  WriteBytes(folder_ / "logo_sample.bmp", BlackBitmap(60, 30));
  const HDC printer = CreateDCW(L"WINSPOOL", L"office", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  const int dpiX = GetDeviceCaps(printer, LOGPIXELSX), dpiY = GetDeviceCaps(printer, LOGPIXELSY);
  const int offsetX = GetDeviceCaps(printer, PHYSICALOFFSETX);
  const int offsetY = GetDeviceCaps(printer, PHYSICALOFFSETY);
  DeleteDC(printer);

  const std::vector<int> before = JobIds("office");
  const ProgramResult printed = Cli(
      {"--channel", "printer", "--target", "office", "--type", "173", "--seed", "5", "--quiet"});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  const std::vector<Job> jobs = NewJobs("office", before, 1);
  ASSERT_EQ(jobs.size(), 1u);
  const auto [left, top] = TextCorner(jobs[0].words);
  EXPECT_NEAR(left, (offsetX + 20) * 72.0 / dpiX, 0.5) << jobs[0].words;
  // The top of the first line's glyphs: at most a few dots below the top of its cells.
  const double cellTop = (offsetY + 400) * 72.0 / dpiY;
  EXPECT_GE(top, cellTop - 0.25) << jobs[0].words;
  EXPECT_LE(top, cellTop + 1.5) << jobs[0].words;
  // pdfimages -list: the logo's width, height and its pixels per inch among its columns.
  EXPECT_THAT(jobs[0].images, ::testing::ContainsRegex(" 60 +30 .* " + std::to_string(dpiX) + " +" +
                                                       std::to_string(dpiY) + " "))
      << jobs[0].images;
  // One face, in its regular and its bold, whatever face stands for Courier New here.
  const std::regex font("[A-Z]{6}\\+([A-Za-z]+)(-Bold)? ");
  std::set<std::string> regular, bold;
  for (auto it = std::sregex_iterator(jobs[0].fonts.begin(), jobs[0].fonts.end(), font);
       it != std::sregex_iterator(); ++it)
    ((*it)[2].matched ? bold : regular).insert((*it)[1]);
  EXPECT_EQ(regular.size(), 1u) << jobs[0].fonts;
  EXPECT_EQ(bold, regular) << jobs[0].fonts;
}

TEST_F(PrintWinTest, aPrinterThatIsNotThereEndsTheRunAndARefusedJobFailsEachBatch) {
  const ProgramResult missing = Cli({"--channel", "printer", "--target", "nowhere", "--quiet"});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_THAT(missing.err,
              ::testing::StartsWith("halyard-cli: Printer \"nowhere\" not found, error 1801: "));

  const std::vector<int> before = JobIds("zeta");
  const ProgramResult refused =
      Cli({"--channel", "printer", "--target", "zeta", "--count", "2", "--quiet"});
  EXPECT_EQ(refused.exitCode, 1);
  const std::vector<std::string> lines = Split(refused.err, '\n');
  ASSERT_EQ(lines.size(), 2u) << refused.err;
  for (int batch = 1; batch <= 2; ++batch) {
    EXPECT_THAT(lines[static_cast<std::size_t>(batch - 1)],
                ::testing::MatchesRegex("halyard-cli: Printer \"zeta\" refused the print job "
                                        "\"halyard " +
                                        std::to_string(batch) + "\", error \\d+: .+"));
  }
  EXPECT_EQ(JobIds("zeta"), before);
}

// Run where no print server lists a printer (CMakeLists.txt): the spooler's list is empty.
TEST_F(PrintWinTest, withNoPrinterAtAllARunSaysSoAndHowToListThemWhateverItNames) {
  for (const std::vector<std::string>& target :
       {std::vector<std::string>{}, std::vector<std::string>{"--target", "office"}}) {
    std::vector<std::string> args = {"--channel", "printer", "--quiet"};
    args.insert(args.end(), target.begin(), target.end());
    const ProgramResult none = Cli(args);
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_EQ(none.err,
              "halyard-cli: No printer to print on: the print spooler lists no printer queue (add "
              "one; Get-Printer in PowerShell lists them)\n");
  }
}

}  // namespace
}  // namespace halyard
