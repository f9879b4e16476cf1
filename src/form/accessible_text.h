#pragma once
// What assistive tools (screen readers) tell of the form's controls where a caption does not
// name them: each field by the label beside it, the buttons without a word on them by what they
// do, and each fold button by the box it shows or hides and whether that box is open.

#include <span>
#include <string>
#include <string_view>

namespace halyard {

struct AccessibleName {
  std::string_view control;
  std::string_view name;
  std::string_view label;  // the label of the design that names it, "" for none
};

// The fields and the buttons whose caption says nothing, with their names.
std::span<const AccessibleName> AccessibleNames();

// A fold button's name and description, for the box of that caption, folded or open.
std::string FoldButtonName(std::string_view boxCaption, bool open);
std::string FoldButtonDescription(std::string_view boxCaption, bool open);

}  // namespace halyard
