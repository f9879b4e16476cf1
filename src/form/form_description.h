#pragma once
// The main form's design: every control with its parent, position and size in pixels at 96 dpi,
// caption or text, hint, tab order and start state. The window is built from these tables.

#include <span>
#include <string_view>

namespace halyard {

enum class WidgetKind {
  kLabel,
  kGroupBox,
  kEdit,
  kDropDownList,  // a combo box whose text is its selected item
  kDropDown,      // an editable combo box
  kRadio,
  kCheck,
  kButton,
  kBitmapButton,
  kUpDown,
  kDatePicker,
};

enum ControlFlag : unsigned {
  kTicked = 1u << 0,
  kDisabled = 1u << 1,
  kBold = 1u << 2,
};

struct ControlDescription {
  std::string_view name;
  WidgetKind kind;
  std::string_view parent;  // empty for the form itself; parents come before their children
  int left, top, width, height;
  std::string_view caption;  // the caption, or an edit box's text
  std::string_view hint;     // shown only when not empty
  int tab;                   // order within the parent; -1 for controls outside the tab order
  unsigned flags;
  int maxLength;  // 0: no limit
};

// An up-down bound to an edit box: its arrows step the box's number within the range.
struct UpDownDescription {
  std::string_view name;
  std::string_view associate;
  int minimum, maximum, position;
};

struct WindowDescription {
  std::string_view caption;
  int left, top;  // where the window opens
  int clientWidth, clientHeight;
  int fontPixelSize;  // "MS Sans Serif" 8 pt at 96 dpi
};

const WindowDescription& MainWindowDescription();
std::span<const ControlDescription> MainFormControls();
std::span<const UpDownDescription> MainFormUpDowns();
// The control of the design of that name; null when there is none.
const ControlDescription* DescribedControl(std::string_view name);
// The up-down of that name; null when there is none.
const UpDownDescription* DescribedUpDown(std::string_view name);

}  // namespace halyard
