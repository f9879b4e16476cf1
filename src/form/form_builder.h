#pragma once
// Builds the main form's controls from its description: each a child of its parent, named after
// it (objectName), at its design geometry, with its caption, hint, limit and start state, in
// the window's font, chained in the design's tab order.

class QWidget;

namespace halyard {

void BuildMainForm(QWidget& form);

// The window's font: the desktop's sans face at the design's pixel size.
void ApplyDesignFont(QWidget& form);

}  // namespace halyard
