#pragma once
// Builds the main form's controls from its description: each a child of its parent, named after
// it (objectName), at its design geometry, with its caption, hint, limit and start state, in
// the window's font.

#include <string_view>
#include <unordered_map>

class QWidget;

namespace halyard {

// The controls made, by their design names (views of the design's own names).
using NamedControls = std::unordered_map<std::string_view, QWidget*>;

NamedControls BuildMainForm(QWidget& form);

// The window's font: a sans face at the design's pixel size, one with the design's widths
// (Liberation Sans, Arial) where installed.
void ApplyDesignFont(QWidget& form);

}  // namespace halyard
