// A second copy started while one runs: it asks before it shows any window of its own; Cancel
// ends it with nothing shown, OK starts it beside the first.

#include "common/command_line_win.h"
#include "window_win/halyard_window.h"

namespace halyard::test {
namespace {

using SecondCopyTest = HalyardWindowTest;

TEST_F(SecondCopyTest, AsksBeforeItsWindowShowsCancelEndsItAndOkStartsIt) {
  ASSERT_NE(Start(), nullptr);
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
    WindowProgram second(Wide(HALYARD_WINDOW_PROGRAM));
    ASSERT_TRUE(second.Started());
    bool windowShown = false;
    const auto look = [&] {
      windowShown = windowShown || FindTopWindow(second.Id(), kWindowTitle, L"") != nullptr;
    };
    HWND box = nullptr;
    WaitUntil([&] {
      look();
      return (box = FindTopWindow(second.Id(), kBoxTitle, kDialogClass)) != nullptr;
    });
    ASSERT_NE(box, nullptr) << "the second copy asks nothing";
    EXPECT_FALSE(windowShown) << "its window showed before the question";
    EXPECT_NE(BoxText(box).find(
                  L"Program already running (at least one instance)! Start a new instance?"),
              std::wstring::npos)
        << Narrow(BoxText(box));
    Answer(box, answer);

    if (answer == IDCANCEL) {
      std::optional<DWORD> exitCode;
      WaitUntil([&] {
        look();
        return (exitCode = second.WaitForExit(0)).has_value();
      });
      EXPECT_EQ(exitCode, std::optional<DWORD>(0));
      EXPECT_FALSE(windowShown) << "its window showed after Cancel";
    } else {
      const HWND window = second.WaitForWindow(kWindowTitle);
      ASSERT_NE(window, nullptr) << "OK does not start it";
      EXPECT_EQ(second.Close(window), std::optional<DWORD>(0));
    }
    // The first copy goes on untouched.
    EXPECT_TRUE(Responds(Window()));
    EXPECT_TRUE(IsWindowVisible(Window()));
  }
}

}  // namespace
}  // namespace halyard::test
