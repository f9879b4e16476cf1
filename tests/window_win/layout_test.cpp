// What the native window offers beyond its pixels, read from outside as a screen reader and the
// desktop read it: the names of its controls through the system's accessibility interface, the
// controls of a folded box out of sight, the form scrolling within a window kept on a small
// screen, the window's place and open boxes at the next start, and the Runs view's column titles.

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "form/runs_view.h"
#include "window_win/halyard_window.h"

namespace halyard::test {
namespace {

class LayoutTest : public HalyardWindowTest {
 protected:
  void SetUp() override {
    HalyardWindowTest::SetUp();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  void TearDown() override {
    HalyardWindowTest::TearDown();
    if (screenChanged_) ChangeDisplaySettingsW(nullptr, 0);
    CoUninitialize();
  }

  // The screen made that size for this case (the desktop's own size comes back after it).
  bool ScreenOf(int width, int height) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    screenChanged_ = ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
    return screenChanged_;
  }
  bool screenChanged_ = false;

  // What a screen reader hears as the control's name and description; "?" when it cannot ask.
  static std::wstring Accessible(HWND control, bool description = false) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object)
      return L"?";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT asked =
        description ? object->get_accDescription(self, &text) : object->get_accName(self, &text);
    std::wstring said = SUCCEEDED(asked) && text ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    object->Release();
    return said;
  }
  std::string Name(std::string_view control) const { return Narrow(Accessible(Control(control))); }

  // The width of `text` in the list view's own font, asked of the list in its own process,
  // where the text is put for it; -1 when it cannot be asked.
  static int TextWidthIn(HWND list, const std::wstring& text) {
    DWORD id = 0;
    GetWindowThreadProcessId(list, &id);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, id);
    if (!process) return -1;
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    void* there = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    int width = -1;
    if (there && WriteProcessMemory(process, there, text.c_str(), bytes, nullptr))
      width = static_cast<int>(
          Ask(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(there)).value_or(-1));
    if (there) VirtualFreeEx(process, there, 0, MEM_RELEASE);
    CloseHandle(process);
    return width;
  }
};

TEST_F(LayoutTest, AScreenReaderHearsEachFieldByItsLabelAndEachFoldByItsBoxAndState) {
  ASSERT_NE(Start(), nullptr);
  for (const auto& [control, name] : {std::pair{"OFDOCS", "Count"},
                                      {"OFBATCH", "Batch"},
                                      {"OFLINES", "Lines"},
                                      {"INTERVAL", "Interval (msec)"},
                                      {"BitBtn1", "Open the folder"},
                                      {"OUTPRINTER", "Folder, port or printer"}})
    EXPECT_EQ(Name(control), name) << control;
  EXPECT_EQ(Name("ButtonCreate"), "Create");  // a caption names its button still

  EXPECT_EQ(Name("Button1"), "Unfold ESEND");
  EXPECT_EQ(Narrow(Accessible(Control("Button1"), true)), "The box ESEND is folded");
  EXPECT_FALSE(IsWindowVisible(Control("SEPARAT")));  // out of sight, not only clipped
  Click("Button1");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Control("SEPARAT")) != FALSE; }));
  EXPECT_EQ(Name("Button1"), "Fold ESEND");
  EXPECT_EQ(Name("SEPARAT"), "Separator");
  EXPECT_FALSE(IsWindowVisible(Control("CUSTOMER")));
}

TEST_F(LayoutTest, TheNextStartOpensWhereTheLastClosedWithItsBoxesOpen) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  Click("ButtonCan");
  ASSERT_TRUE(WaitUntil([&] { return ClientSize(window).cy == 394; }));
  SetWindowPos(window, nullptr, 300, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] {
    RECT frame{};
    GetWindowRect(window, &frame);
    return frame.left == 300 && frame.top == 40;
  }));
  EXPECT_EQ(Program().Close(window), 0u);

  window = Start();
  ASSERT_NE(window, nullptr);
  RECT frame{};
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, 300);
  EXPECT_EQ(frame.top, 40);
  EXPECT_EQ(ClientSize(window).cy, 394);
  EXPECT_TRUE(IsWindowVisible(Control("RELDOCTYPE")));
}

TEST_F(LayoutTest, OnASmallScreenTheUnfoldedFormScrollsInsideTheWindow) {
  ASSERT_TRUE(ScreenOf(800, 600));
  const HWND window = Start();
  ASSERT_NE(window, nullptr);
  // Each box open before the next fold is clicked: the window moves as it grows.
  for (const auto& [fold, inside] :
       {std::pair{"Button1", "SEPARAT"}, {"ButtonCan", "RELDOCTYPE"}, {"ButtonDoc", "CUSTOMER"}}) {
    Click(fold);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Control(inside)) != FALSE; })) << fold;
  }
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &screen);
  const RECT& area = screen.rcWork;
  RECT frame{};
  const auto fitted = [&] {
    GetWindowRect(window, &frame);
    return (StyleOf(window) & WS_VSCROLL) && frame.top >= area.top && frame.bottom <= area.bottom &&
           frame.left >= area.left && frame.right <= area.right;
  };
  EXPECT_TRUE(WaitUntil(fitted)) << frame.left << "," << frame.top << " "
                                 << frame.right - frame.left << "x" << frame.bottom - frame.top
                                 << " on " << area.right << "x" << area.bottom;
  EXPECT_FALSE(StyleOf(window) & WS_HSCROLL);
  EXPECT_EQ(ClientSize(window).cx, 628);  // the window wider by the bar: nothing under it
  EXPECT_EQ(frame.bottom, area.bottom);   // as high as the screen lets it be

  // Scrolled to the top, Create lies below what shows; the focus brings it into view.
  Ask(window, WM_VSCROLL, SB_TOP);
  const HWND create = Control("ButtonCreate");
  EXPECT_GT(PlaceIn(window, create).bottom, ClientSize(window).cy);
  ASSERT_TRUE(Activate(window));
  for (int k = 0; k < 60 && FocusOf(window) != create; ++k) {
    const HWND before = FocusOf(window);
    PressKeys({VK_TAB});
    WaitUntil([&] { return FocusOf(window) != before; });
  }
  ASSERT_EQ(FocusOf(window), create);
  EXPECT_LE(PlaceIn(window, create).bottom, ClientSize(window).cy);
  EXPECT_GE(PlaceIn(window, create).top, 0);

  // Folded again, the whole form fits: no bar, and the controls at their places.
  for (const char* fold : {"Button1", "ButtonCan", "ButtonDoc"}) Click(fold);
  EXPECT_TRUE(WaitUntil([&] {
    return !(StyleOf(window) & WS_VSCROLL) && ClientSize(window).cy == 357 &&
           PlaceIn(window, Control("GroupBox1")).top == 8;
  })) << ClientSize(window).cy
      << ", GroupBox1 at " << PlaceIn(window, Control("GroupBox1")).top;
}

// The Runs view as a fresh account opens it: both lists empty, every column wide enough for its
// title and the header's margins around it.
TEST_F(LayoutTest, TheRunsViewsEmptyListsShowEveryColumnTitleWhole) {
  ASSERT_NE(Start(), nullptr);
  Click("ButtonRuns");
  const HWND runs = Program().WaitForWindow(L"Halyard: Runs", L"HalyardRuns");
  ASSERT_NE(runs, nullptr);
  constexpr int kHeaderMargins = 12;
  struct List {
    int id;
    const std::vector<std::string>& titles;
  };
  for (const List list :
       {List{204, RunsView::RunColumns()}, List{211, RunsView::FindingColumns()}}) {
    const HWND view = ChildWithId(runs, list.id);
    ASSERT_EQ(Ask(view, LVM_GETITEMCOUNT), 0);
    for (std::size_t c = 0; c < list.titles.size(); ++c) {
      const std::wstring title = DesignText(list.titles[c]);
      const int needed = TextWidthIn(view, title);
      ASSERT_GT(needed, 0) << Narrow(title);
      EXPECT_GE(Ask(view, LVM_GETCOLUMNWIDTH, c).value_or(0), needed + kHeaderMargins)
          << Narrow(title) << " needs " << needed;
    }
  }
  PostMessageW(runs, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(runs); }));
}

}  // namespace
}  // namespace halyard::test
