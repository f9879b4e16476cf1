// What the native window offers beyond its pixels, read from outside as a screen reader and the
// desktop read it: the names of its controls through the system's accessibility interface, the
// controls of a folded box out of sight, and the window's place and open boxes at the next
// start.

#include <windows.h>

#include <oleacc.h>

#include <string>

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
    CoUninitialize();
  }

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

}  // namespace
}  // namespace halyard::test
