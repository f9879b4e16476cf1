// The window as the tester meets it: its frame, its size as the boxes fold, every control of
// the design as a native control at its place, and Create reached and pressed by keyboard alone.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "form/form_description.h"
#include "window_win/halyard_window.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

using WindowTest = HalyardWindowTest;

TEST_F(WindowTest, OpensFoldedAndEachPlusGrowsTheWindowByItsBox) {
  const HWND window = Start();
  ASSERT_NE(window, nullptr);
  const DWORD style = StyleOf(window);
  EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the tester cannot resize it";

  const auto clientIs = [&](int height) {
    return WaitUntil([&] {
      const SIZE size = ClientSize(window);
      return size.cx == 628 && size.cy == height;
    });
  };
  EXPECT_TRUE(clientIs(357)) << ClientSize(window).cx << "x" << ClientSize(window).cy;

  struct Case {
    const char* button;
    int height;  // the client height with this box alone unfolded
  };
  for (const Case& c : {Case{"Button1", 546}, Case{"ButtonCan", 394}, Case{"ButtonDoc", 458}}) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(Text(c.button), L"+");
    Click(c.button);
    EXPECT_TRUE(clientIs(c.height)) << ClientSize(window).cy;
    Click(c.button);
    EXPECT_TRUE(clientIs(357)) << ClientSize(window).cy;
  }
  for (const char* button : {"ButtonDoc", "Button1", "ButtonCan"}) Click(button);
  EXPECT_TRUE(clientIs(684)) << ClientSize(window).cy;
}

// The window class of each kind of control, and the kinds of its style that are that control;
// no class for the group box, whose window is the face's own choice (its caption tells it).
struct KindWindow {
  const wchar_t* className;
  DWORD typeMask;
  std::vector<DWORD> types;
  DWORD imageBits = 0;  // any of them must be set
};

KindWindow WindowOfKind(WidgetKind kind) {
  constexpr DWORD kCombo = 3;  // CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST
  switch (kind) {
    case WidgetKind::kLabel:
      return {L"Static", 0, {0}};
    case WidgetKind::kGroupBox:
      return {nullptr, 0, {0}};
    case WidgetKind::kEdit:
      return {L"Edit", 0, {0}};
    case WidgetKind::kDropDownList:
      return {L"ComboBox", kCombo, {CBS_DROPDOWNLIST}};
    case WidgetKind::kDropDown:
      return {L"ComboBox", kCombo, {CBS_DROPDOWN}};
    case WidgetKind::kRadio:
      return {L"Button", BS_TYPEMASK, {BS_RADIOBUTTON, BS_AUTORADIOBUTTON}};
    case WidgetKind::kCheck:
      return {L"Button", BS_TYPEMASK, {BS_CHECKBOX, BS_AUTOCHECKBOX}};
    case WidgetKind::kButton:
      return {L"Button", BS_TYPEMASK, {BS_PUSHBUTTON, BS_DEFPUSHBUTTON}};
    case WidgetKind::kBitmapButton:
      return {L"Button", BS_TYPEMASK, {BS_PUSHBUTTON, BS_DEFPUSHBUTTON}, BS_ICON | BS_BITMAP};
    case WidgetKind::kUpDown:
      return {UPDOWN_CLASSW, 0, {0}};
    case WidgetKind::kDatePicker:
      return {DATETIMEPICK_CLASSW, 0, {0}};
  }
  return {};
}

bool HasCaption(WidgetKind kind) {
  return kind == WidgetKind::kLabel || kind == WidgetKind::kGroupBox ||
         kind == WidgetKind::kRadio || kind == WidgetKind::kCheck || kind == WidgetKind::kButton ||
         kind == WidgetKind::kEdit;
}

TEST_F(WindowTest, EveryControlOfTheDesignIsANativeControlAtItsPlace) {
  ASSERT_NE(Start(), nullptr);
  for (const char* button : {"Button1", "ButtonCan", "ButtonDoc"}) Click(button);
  ASSERT_TRUE(WaitUntil([&] { return ClientSize(Window()).cy == 684; }));

  // Where each control stands in the window's client area: its parent's place plus its own.
  std::map<std::string_view, POINT> origin{{"", POINT{0, 0}}};
  const std::vector<ChildWindow> children = ChildWindows(Window());
  for (const ControlDescription& c : MainFormControls()) {
    SCOPED_TRACE(c.name);
    const POINT at{origin.at(c.parent).x + c.left, origin.at(c.parent).y + c.top};
    origin[c.name] = at;
    const HWND control = Control(c.name);
    ASSERT_NE(control, nullptr);

    const KindWindow expected = WindowOfKind(c.kind);
    const DWORD style = StyleOf(control);
    if (expected.className) {
      EXPECT_EQ(Narrow(ClassOf(control)), Narrow(expected.className));
    }
    EXPECT_NE(std::find(expected.types.begin(), expected.types.end(), style & expected.typeMask),
              expected.types.end())
        << std::hex << style;
    if (expected.imageBits) {
      EXPECT_NE(style & expected.imageBits, 0u) << std::hex << style;
    }

    const RECT place = PlaceIn(Window(), control);
    EXPECT_EQ(place.left, at.x);
    EXPECT_EQ(place.top, at.y);
    EXPECT_EQ(place.bottom - place.top, c.height);
    // A label is as wide as its caption needs, from its left edge.
    if (c.kind == WidgetKind::kLabel) {
      EXPECT_GE(place.right - place.left, c.width);
    } else {
      EXPECT_EQ(place.right - place.left, c.width);
    }

    if (HasCaption(c.kind)) {
      EXPECT_EQ(Narrow(TextOf(control)), Narrow(DesignText(c.caption)));
    }
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, !(c.flags & kDisabled));
    EXPECT_TRUE(IsWindowVisible(control));
    if (c.kind == WidgetKind::kRadio || c.kind == WidgetKind::kCheck) {
      EXPECT_EQ(Ask(control, BM_GETCHECK), (c.flags & kTicked) ? BST_CHECKED : BST_UNCHECKED);
    }
    if (c.maxLength > 0) {
      EXPECT_EQ(Ask(control, EM_GETLIMITTEXT), c.maxLength);
    }

    // A box is one window: no other carries its caption.
    if (c.kind == WidgetKind::kGroupBox) {
      int carriers = 0;
      for (const ChildWindow& child : children) carriers += child.text == DesignText(c.caption);
      EXPECT_EQ(carriers, 1);
    }
  }

  for (const UpDownDescription& u : MainFormUpDowns()) {
    SCOPED_TRACE(u.name);
    const HWND upDown = Control(u.name);
    EXPECT_EQ(Ask(upDown, UDM_GETBUDDY), reinterpret_cast<LRESULT>(Control(u.associate)));
    const LRESULT range = Ask(upDown, UDM_GETRANGE).value_or(0);
    EXPECT_EQ(HIWORD(range), u.minimum);
    EXPECT_EQ(LOWORD(range), u.maximum);
    EXPECT_EQ(LOWORD(Ask(upDown, UDM_GETPOS).value_or(0)), u.position);
  }

  // What a fresh account starts with beyond the design: the default folder as the target.
  EXPECT_EQ(Text("OUTPRINTER"), L"c:\\tmp\\2");
}

// The control that holds the keyboard focus, by its name in the design: a part of a control
// (the edit box inside a combo box) counts as the control.
std::string NameOf(HWND window) {
  const auto controls = MainFormControls();
  for (HWND w = window; w; w = GetParent(w)) {
    const int k = GetDlgCtrlID(w) - kFirstControlId;
    if (k >= 0 && k < static_cast<int>(controls.size())) return std::string(controls[k].name);
  }
  return "(outside the design)";
}

TEST_F(WindowTest, CreateIsReachedAndPressedByKeyboardAlone) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(Activate(Window())) << "the window does not come to the front";
  ASSERT_TRUE(WaitUntil([&] { return NameOf(FocusOf(Window())) == "OUT_ASCII"; }))
      << NameOf(FocusOf(Window()));

  const fs::path out = Scratch() / "keyed";
  PressKeys({VK_TAB});
  ASSERT_TRUE(WaitUntil([&] { return NameOf(FocusOf(Window())) == "OUTPRINTER"; }))
      << NameOf(FocusOf(Window()));
  PressKeys({VK_HOME});
  PressKeys({VK_END}, {VK_SHIFT});
  TypeText(out.wstring());
  ASSERT_TRUE(WaitUntil([&] { return Text("OUTPRINTER") == out.wstring(); }))
      << Narrow(Text("OUTPRINTER"));

  // On along the tab chain, which passes over the folded boxes.
  const std::vector<std::string> expected = {
      "ButtonFind",   "BitBtn1", "DOCENUM2",    "OFDOCS",  "SPECIFIC",   "OFBATCH",     "INTERVAL",
      "DOCAUTORESET", "OFLINES", "NEGATIVEDOC", "COMPLEX", "ButtonRuns", "ButtonCreate"};
  std::vector<std::string> stops;
  for (const std::string& next : expected) {
    PressKeys({VK_TAB});
    const bool reached = WaitUntil([&] { return NameOf(FocusOf(Window())) == next; });
    stops.push_back(NameOf(FocusOf(Window())));
    if (!reached) break;
  }
  ASSERT_EQ(stops, expected);

  PressKeys({VK_SPACE});
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(out / "1.txt"); }));
  ASSERT_TRUE(WaitForRunEnd());
  // The focus comes back to Create after the run, where Enter presses it again.
  EXPECT_TRUE(WaitUntil([&] { return NameOf(FocusOf(Window())) == "ButtonCreate"; }))
      << NameOf(FocusOf(Window()));
  PressKeys({VK_RETURN});
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(out / "2.txt"); }));
  EXPECT_TRUE(WaitForRunEnd());
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"1.txt", "2.txt"}));
}

// The arrows choose within the channels' group, each choice running its handler; back on
// "Ascii file" with nothing remembered, the target is the default folder, not the address the
// virtual printer put there.
TEST_F(WindowTest, TheArrowsChooseAChannelAndAsciiFileBringsBackTheDefaultFolder) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(Activate(Window())) << "the window does not come to the front";
  ASSERT_TRUE(WaitUntil([&] { return NameOf(FocusOf(Window())) == "OUT_ASCII"; }))
      << NameOf(FocusOf(Window()));
  struct Step {
    WORD key;
    const char* chosen;
    const wchar_t* target;  // null: whatever the channel leaves
  };
  for (const Step& s :
       {Step{VK_RIGHT, "OUT_WINPRINT", nullptr},
        Step{VK_RIGHT, "OUT_VIRTUAL", L"halyard.test@127.0.0.1"},
        Step{VK_LEFT, "OUT_WINPRINT", nullptr}, Step{VK_LEFT, "OUT_ASCII", L"c:\\tmp\\2"}}) {
    SCOPED_TRACE(s.chosen);
    PressKeys({s.key});
    const bool folder = std::string_view(s.chosen) == "OUT_ASCII";
    EXPECT_TRUE(WaitUntil([&] {
      return Ticked(s.chosen) && NameOf(FocusOf(Window())) == s.chosen &&
             Enabled("ButtonFind") == folder && (!s.target || Text("OUTPRINTER") == s.target);
    })) << NameOf(FocusOf(Window()))
        << ", the target " << Narrow(Text("OUTPRINTER"));
  }
  EXPECT_EQ(Ask(Control("OUTPRINTER"), CB_GETCOUNT), 1) << "the default folder alone";
}

}  // namespace
}  // namespace halyard::test
