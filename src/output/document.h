#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halyard {

// One composed document; its text is body, totals and tail in that order.
struct cPRDOC {
  std::string body;  // up to the last item line; the ESEND line when placed first or in the middle
  std::string totals;  // rule, net value, VAT, total
  std::string tail;    // separator and ESEND line when placed at the end, else empty
};

// The documents made for one entry of a run, handed to a channel in one call.
using Batch = std::vector<cPRDOC>;

// The bytes of a whole batch: the documents in order, one form feed before every document
// that follows text that is not empty; nothing else added.
std::string BatchText(const Batch& batch);

// The same bytes as pieces that point into the batch, appended to `pieces`, for writing them
// without a copy.
void AppendBatchPieces(const Batch& batch, std::vector<std::string_view>& pieces);

}  // namespace halyard
