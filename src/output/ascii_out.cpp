#include "output/ascii_out.h"

#include <vector>

#include "output/file_writer.h"

namespace halyard {

Delivery AsciiOut(const std::string& target, const Batch& batch, bool sapHeader) {
  // The batch text, gathered piece by piece rather than copied into one string.
  std::vector<std::string_view> pieces;
  pieces.reserve(batch.size() * 4 + 1);
  if (sapHeader) pieces.push_back(kSapHeader);
  AppendBatchPieces(batch, pieces);
  return WriteFileWhole(target, pieces);
}

}  // namespace halyard
