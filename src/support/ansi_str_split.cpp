#include "support/ansi_str_split.h"

#include <cstring>

namespace halyard {

cANSISTRSPLIT::cANSISTRSPLIT(std::string text, std::string delimiters, int minFields) {
  Split(std::move(text), std::move(delimiters), minFields);
}

void cANSISTRSPLIT::Split(std::string text, std::string delimiters, int minFields) {
  fields.clear();
  const std::size_t n = std::strlen(text.c_str());
  // The end of the text counts as one more delimiter.
  auto isDelimiter = [&](std::size_t pos) {
    return pos == n || delimiters.find(text[pos]) != std::string::npos;
  };
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i;
    while (!isDelimiter(j)) ++j;
    fields.emplace_back(text, i, j - i);
    for (i = j; i <= n && isDelimiter(i); ++i) {
      if (i != j) fields.emplace_back();
    }
  }
  while (minFields > 0 && fields.size() < static_cast<std::size_t>(minFields))
    fields.emplace_back();
}

}  // namespace halyard
