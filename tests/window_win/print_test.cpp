// Printing from the window under Wine, to the queues of the tests' own print server: the
// system's print dialog before the run, then each batch one job on the printer chosen there.

#include <algorithm>
#include <string>
#include <vector>

#include "common/environment.h"
#include "window_win/halyard_window.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

// The titles of the jobs the print server kept for the queue, in the order they came.
std::vector<std::string> JobTitles(const std::string& queue) {
  std::vector<int> ids;
  for (const std::string& name : FileNamesIn(fs::path(HALYARD_PRINT_JOBS) / queue)) {
    if (name.ends_with(".title")) ids.push_back(std::stoi(name));
  }
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> titles;
  for (const int id : ids)
    titles.push_back(
        ReadBytes(fs::path(HALYARD_PRINT_JOBS) / queue / (std::to_string(id) + ".title")));
  return titles;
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
// batch is one job titled with the program's next job number.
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
