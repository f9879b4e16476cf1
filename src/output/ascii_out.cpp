#include "output/ascii_out.h"

#include <vector>

#include "output/file_writer.h"

namespace halyard {

Delivery AsciiOut(const std::string& target, const Batch& batch, bool sapHeader) {
  // The batch text, gathered piece by piece rather than copied into one string.
  std::vector<std::string_view> pieces;
  pieces.reserve(batch.size() * 4 + 1);
  if (sapHeader) pieces.push_back(kSapHeader);
  bool textSoFar = false;
  for (const cPRDOC& doc : batch) {
    if (textSoFar) pieces.emplace_back("\f");
    pieces.insert(pieces.end(), {doc.body, doc.totals, doc.tail});
    textSoFar = textSoFar || !doc.body.empty() || !doc.totals.empty() || !doc.tail.empty();
  }
  return WriteFileWhole(target, pieces);
}

}  // namespace halyard
