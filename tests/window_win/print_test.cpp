// Printing from the window under Wine, to the queues of the tests' own print server: the
// system's print dialog before the run, then each batch one job on the printer chosen there.

#include <algorithm>
#include <string>
#include <vector>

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
};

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

}  // namespace
}  // namespace halyard::test
