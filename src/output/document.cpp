#include "output/document.h"

namespace halyard {

void AppendBatchPieces(const Batch& batch, std::vector<std::string_view>& pieces) {
  bool textSoFar = false;
  for (const cPRDOC& doc : batch) {
    if (textSoFar) pieces.emplace_back("\f");
    pieces.insert(pieces.end(), {doc.body, doc.totals, doc.tail});
    textSoFar = textSoFar || !doc.body.empty() || !doc.totals.empty() || !doc.tail.empty();
  }
}

std::string BatchText(const Batch& batch) {
  std::vector<std::string_view> pieces;
  pieces.reserve(batch.size() * 4);
  AppendBatchPieces(batch, pieces);
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace halyard
