#pragma once

#include <string>

#include <QMarginsF>

namespace halyard {

// A PDF file standing in for a print queue: A4 at the given resolution and margins. Each job
// replaces the file.
struct PdfFileTarget {
  std::string path;
  int dotsPerInch = 300;
  QMarginsF marginsPoints;
};

}  // namespace halyard
