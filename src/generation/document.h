#pragma once

#include <string>
#include <vector>

namespace halyard {

// One composed document; its text is body, totals and tail in that order.
struct cPRDOC {
  std::string body;    // up to the last item line; the ESEND line when placed first or in the middle
  std::string totals;  // rule, net value, VAT, total
  std::string tail;    // separator and ESEND line when placed at the end, else empty
};

using Batch = std::vector<cPRDOC>;

}  // namespace halyard
