#pragma once

#include <array>
#include <span>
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

// The documents of one entry of a run, all at once: what a caller that has them whole hands to
// a channel (the run itself hands them over one by one, see output/batch_sink.h).
using Batch = std::vector<cPRDOC>;

// Joins the documents of a batch into its text as they come, one form feed before every
// document that follows text that is not empty; nothing else is added.
class BatchJoiner {
 public:
  // The pieces that add `doc` to the text: the form feed when one is due, then its body, totals
  // and tail. They point into `doc` and hold until the next call.
  std::span<const std::string_view> Pieces(const cPRDOC& doc);

 private:
  std::array<std::string_view, 4> pieces_;
  bool textSoFar_ = false;
};

// The bytes of a whole batch, joined as above.
std::string BatchText(const Batch& batch);

}  // namespace halyard
