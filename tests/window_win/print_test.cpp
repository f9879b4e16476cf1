// Printing from the window under Wine, to the queues of the tests' own print server: the
// system's print dialog before the run, then each batch one job on the printer chosen there.

#include <windows.h>
#include <dlgs.h>
#include <shellapi.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "common/environment.h"
#include "common/run_program.h"
#include "window_win/halyard_window.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

// What the print server kept of one job (tests/print_win/cups_server.sh).
struct Job {
  std::string title;
  std::string text;  // its pages' text, each ended by a form feed
};

// The jobs the print server kept for the queue, in the order they came.
std::vector<Job> Jobs(const std::string& queue) {
  std::vector<int> ids;
  for (const std::string& name : FileNamesIn(fs::path(HALYARD_PRINT_JOBS) / queue)) {
    if (name.ends_with(".title")) ids.push_back(std::stoi(name));
  }
  std::sort(ids.begin(), ids.end());
  std::vector<Job> jobs;
  for (const int id : ids) {
    const fs::path file = fs::path(HALYARD_PRINT_JOBS) / queue / std::to_string(id);
    jobs.push_back({ReadBytes(file.string() + ".title"), ReadBytes(file.string() + ".txt")});
  }
  return jobs;
}

std::vector<std::string> JobTitles(const std::string& queue) {
  std::vector<std::string> titles;
  for (const Job& job : Jobs(queue)) titles.push_back(job.title);
  return titles;
}

// The arguments of the command line the run's report gives to repeat the run, split as the
// program's start splits them; none when the report has no such line.
std::vector<std::string> RepeatingArguments(const std::wstring& report) {
  const std::wstring prefix = L"To repeat it: halyard-cli ";
  const std::size_t from = report.find(prefix);
  if (from == std::wstring::npos) return {};
  const std::size_t start = from + prefix.size();
  std::wstring line = report.substr(start, report.find_first_of(L"\r\n", start) - start);
  const std::wstring tail = L" with the same choices.";
  if (line.ends_with(tail)) line.resize(line.size() - tail.size());
  int count = 0;
  LPWSTR* words = CommandLineToArgvW((L"halyard-cli " + line).c_str(), &count);
  std::vector<std::string> args;
  for (int k = 1; words && k < count; ++k) args.push_back(Narrow(words[k]));
  LocalFree(words);
  return args;
}

class PrintTest : public HalyardWindowTest {
 protected:
  // The print dialog Create opens, waited for; null when none comes.
  HWND WaitForPrintDialog() {
    HWND dialog = nullptr;
    WaitUntil([&] {
      for (HWND top : TopWindows(Program().Id(), L"", kDialogClass)) {
        if (GetDlgItem(top, IDOK) && GetDlgItem(top, IDCANCEL) && TextOf(top) != kBoxTitle) {
          dialog = top;
          return true;
        }
      }
      return false;
    });
    return dialog;
  }

  // The run's report, as a click on the count shows it in a box; closed again.
  std::wstring RunReport() {
    const HWND label = Control("LabelStatus");
    PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(label), STN_CLICKED),
                 reinterpret_cast<LPARAM>(label));
    const HWND box = WaitForBox();
    if (!box) {
      ADD_FAILURE() << "no report";
      return {};
    }
    const std::wstring report = BoxText(box);
    Answer(box, IDOK);
    return report;
  }
};

std::size_t Occurrences(const std::wstring& text, const std::wstring& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Cancelled, the dialog ends the run without a word and nothing is printed; accepted, each
// batch is one job titled with the program's next job number, on the printer chosen there.
TEST_F(PrintTest, TheDialogBeforeARunCancelsItOrPrintsEachBatchAsAJob) {
  const std::vector<std::string> before = JobTitles("alpha");
  ASSERT_NE(Start(), nullptr);
  Click("OUT_WINPRINT");
  ASSERT_TRUE(WaitUntil([&] { return Ticked("OUT_WINPRINT"); }));
  EXPECT_EQ(Text("OUTPRINTER"), L"alpha");  // the first printer in alphabetical order
  Type("OFDOCS", L"2");

  Click("ButtonCreate");
  HWND dialog = WaitForPrintDialog();
  ASSERT_NE(dialog, nullptr) << "no print dialog";
  Answer(dialog, IDCANCEL);
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(BoxCount(), 0u);
  EXPECT_EQ(JobTitles("alpha"), before);

  Type("OFDOCS", L"2");  // again: the run's end may have reset it
  Click("ButtonCreate");
  dialog = WaitForPrintDialog();
  ASSERT_NE(dialog, nullptr) << "no print dialog";
  Answer(dialog, IDOK);
  // The count shows the documents made once the run is over.
  EXPECT_TRUE(WaitUntil([&] { return Text("LabelStatus") == L"2"; }))
      << Narrow(Text("LabelStatus"));
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(BoxCount(), 0u);
  std::vector<std::string> expected = before;
  expected.insert(expected.end(), {"halyard 1", "halyard 2"});
  EXPECT_TRUE(WaitUntil([&] { return JobTitles("alpha").size() >= expected.size(); }));
  EXPECT_EQ(JobTitles("alpha"), expected);

  // Another printer chosen in the dialog prints the run, not the one the window names.
  const std::vector<std::string> office = JobTitles("office");
  Type("OFDOCS", L"2");
  Click("ButtonCreate");
  dialog = WaitForPrintDialog();
  ASSERT_NE(dialog, nullptr) << "no print dialog";
  const HWND printers = GetDlgItem(dialog, cmb4);
  ASSERT_NE(printers, nullptr) << "no printer list in the print dialog";
  const std::wstring chosen = L"office";
  // The list's own messages, whose text the system carries across to the dialog's process.
  DWORD_PTR found = CB_ERR;
  ASSERT_NE(SendMessageTimeoutW(printers, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(chosen.c_str()), SMTO_ABORTIFHUNG,
                                kWaitMilliseconds, &found),
            0);
  ASSERT_NE(found, static_cast<DWORD_PTR>(CB_ERR)) << "no printer \"office\" in the dialog";
  Ask(dialog, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE), reinterpret_cast<LPARAM>(printers));
  Answer(dialog, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return Text("LabelStatus") == L"2"; }) && WaitForRunEnd());
  EXPECT_EQ(BoxCount(), 0u);
  std::vector<std::string> inOffice = office;
  inOffice.insert(inOffice.end(), {"halyard 3", "halyard 4"});
  EXPECT_TRUE(WaitUntil([&] { return JobTitles("office").size() >= inOffice.size(); }));
  EXPECT_EQ(JobTitles("office"), inOffice);
  EXPECT_EQ(JobTitles("alpha"), expected);
}

// A logo in the window's current folder that is no bitmap is left out of every page, and the
// run's report says so once, not for each job; nothing asks or stops the run for it.
TEST_F(PrintTest, ALogoThatCannotBeReadIsLeftOutAndToldOnceInTheRunsReport) {
  WriteBytes(Scratch() / "logo_sample.bmp", "BM not a bitmap at all");
  {
    const ScopedCurrentFolder there(Scratch());
    ASSERT_NE(Start(), nullptr);
  }
  const std::vector<std::string> before = JobTitles("alpha");
  Click("OUT_WINPRINT");
  ASSERT_TRUE(WaitUntil([&] { return Ticked("OUT_WINPRINT"); }));
  Type("OFDOCS", L"3");
  Click("ButtonCreate");
  const HWND dialog = WaitForPrintDialog();
  ASSERT_NE(dialog, nullptr) << "no print dialog";
  Answer(dialog, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return Text("LabelStatus") == L"3"; }))
      << Narrow(Text("LabelStatus"));
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(BoxCount(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return JobTitles("alpha").size() >= before.size() + 3; }));
  EXPECT_EQ(JobTitles("alpha").size(), before.size() + 3);

  const std::wstring report = RunReport();
  EXPECT_NE(report.find(L"Finished: 3 documents made; 3 batches delivered, 0 failed."),
            std::wstring::npos)
      << Narrow(report);
  const std::wstring note = L"Note: The logo \"logo_sample.bmp\" in \"";
  EXPECT_EQ(Occurrences(report, note), 1u) << Narrow(report);
  EXPECT_NE(report.find(L"\" cannot be read as a bitmap"), std::wstring::npos) << Narrow(report);
  EXPECT_EQ(Occurrences(report, L": the pages are printed without it"), 1u) << Narrow(report);

  // The command line the report gives prints the same pages, which the command line's own tests
  // (tests/print_win) read back as its documents.
  const std::vector<Job> window = Jobs("alpha");
  std::vector<std::string> args = RepeatingArguments(report);
  ASSERT_FALSE(args.empty()) << Narrow(report);
  args.push_back("--quiet");
  const ProgramResult repeated = RunProgram(HALYARD_CLI, args, {.folder = Scratch()});
  ASSERT_EQ(repeated.exitCode, 0) << repeated.err;
  EXPECT_TRUE(WaitUntil([&] { return Jobs("alpha").size() >= window.size() + 3; }));
  const std::vector<Job> again = Jobs("alpha");
  ASSERT_EQ(again.size(), window.size() + 3);
  // The window's documents carry the times they were made at, the repeated ones the time of
  // the run's start (the report says so): the times aside, the pages are the same.
  const auto timeless = [](const std::string& text) {
    static const std::regex clock("[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(text, clock, "DD-MM-YYYY hh:mm:ss");
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const Job& made = window[window.size() - 3 + k];
    const Job& remade = again[window.size() + k];
    EXPECT_FALSE(made.text.empty());
    EXPECT_EQ(timeless(made.text), timeless(remade.text))
        << "job " << k + 1 << " of the run, " << made.title;
  }
}

// Where the print spooler lists no printer (run with a print server that has no queue, in a
// prefix of its own: CMakeLists.txt), the printer channel leaves the target as it was and
// Create says so in one box, naming how to list the printers; the window goes on.
TEST_F(PrintTest, WithNoPrinterListedCreateSaysSoInOneBox) {
  ASSERT_NE(Start(), nullptr);
  const std::wstring target = Text("OUTPRINTER");
  Click("OUT_WINPRINT");
  ASSERT_TRUE(WaitUntil([&] { return Ticked("OUT_WINPRINT"); }));
  EXPECT_EQ(Text("OUTPRINTER"), target);
  EXPECT_EQ(Ask(Control("OUTPRINTER"), CB_GETCOUNT), std::optional<LRESULT>(0));

  Click("ButtonCreate");
  const HWND box = WaitForBox();
  ASSERT_NE(box, nullptr) << "no box";
  EXPECT_NE(BoxText(box).find(L"\nNo printer to print on: the print spooler lists no printer "
                              L"queue (add one; Get-Printer in PowerShell lists them)\n"),
            std::wstring::npos)
      << Narrow(BoxText(box));
  EXPECT_EQ(BoxCount(), 1u);
  Answer(box, IDOK);
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(BoxCount(), 0u) << "a second box after the first";
  EXPECT_TRUE(Responds(Window()));
}

}  // namespace
}  // namespace halyard::test
