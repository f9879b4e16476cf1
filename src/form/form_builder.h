#pragma once
// Builds the main form's controls from its description: each a child of its parent, named after
// it (objectName), at its design geometry, with its caption, hint, limit and start state, in
// the window's font, chained in the design's tab order.

#include <vector>

class QWidget;

namespace halyard {

// Returns the tab stops in the design's order: within each parent by tab order, a box's
// controls where the box stands, the date picker as its check box and then its date field.
std::vector<QWidget*> BuildMainForm(QWidget& form);

// The window's font: a sans face at the design's pixel size, one with the design's widths
// (Liberation Sans, Arial) where installed.
void ApplyDesignFont(QWidget& form);

}  // namespace halyard
