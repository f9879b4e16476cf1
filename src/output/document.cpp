#include "output/document.h"

namespace halyard {

std::string BatchText(const Batch& batch) {
  std::size_t size = 0;
  for (const cPRDOC& doc : batch) size += doc.body.size() + doc.totals.size() + doc.tail.size() + 1;
  std::string text;
  text.reserve(size);
  for (const cPRDOC& doc : batch) {
    if (!text.empty()) text += '\f';
    text += doc.body;
    text += doc.totals;
    text += doc.tail;
  }
  return text;
}

}  // namespace halyard
