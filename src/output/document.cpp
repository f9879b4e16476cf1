#include "output/document.h"

namespace halyard {

std::span<const std::string_view> BatchJoiner::Pieces(const cPRDOC& doc) {
  std::size_t count = 0;
  if (textSoFar_) pieces_[count++] = "\f";
  pieces_[count++] = doc.body;
  pieces_[count++] = doc.totals;
  pieces_[count++] = doc.tail;
  textSoFar_ = textSoFar_ || !doc.body.empty() || !doc.totals.empty() || !doc.tail.empty();
  return std::span<const std::string_view>(pieces_.data(), count);
}

std::string BatchText(const Batch& batch) {
  BatchJoiner joiner;
  std::string text;
  for (const cPRDOC& doc : batch) {
    for (std::string_view piece : joiner.Pieces(doc)) text += piece;
  }
  return text;
}

}  // namespace halyard
