#pragma once
// One document on one printed page: the logo in the top left corner and the three texts below
// it in "Courier New", all in the device's own dots.

#include <string_view>

#include <QImage>
#include <QPainter>
#include <QRectF>

#include "output/document.h"

namespace halyard {

// Offsets from the top left corner of the printable area, in dots.
inline constexpr int kLogoOffset = 20;
inline constexpr int kTextLeft = 20;
inline constexpr int kTextTop = 400;

// Draws Windows-1253 text into `area` from its top, left aligned: CR LF (or a lone CR or LF)
// starts a line, lines wider than the area break at blanks (a word wider than the area is not
// broken), and what falls outside the area is clipped. Lines are laid out only while they
// start above the area's bottom, so a text of any length costs one page's work. Returns the
// height laid out; a text that was cut gives at least the area's height.
qreal DrawWrappedText(QPainter& painter, std::string_view text, const QRectF& area);

// Draws one document on the painter's current page. `printable` is the page's printable area
// in device dots; a null `logo` is left out.
void DrawDocumentPage(QPainter& painter, const QRectF& printable, const QImage& logo,
                      const cPRDOC& doc);

}  // namespace halyard
