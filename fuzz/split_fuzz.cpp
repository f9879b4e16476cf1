// The string splitter against its rules: a text that is not empty and holds k delimiters gives
// exactly its k + 1 pieces, empty ones included, padded with empty fields to the least number;
// the text ends at its first zero byte; a second split replaces the first.
//
// Input: the least number (one byte, signed), the delimiters (a text), the text to split (the
// rest), then the same again for the second split.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "support/ansi_str_split.h"

namespace {

std::vector<std::string> ReferenceSplit(const std::string& text, const std::string& delimiters,
                                        int minFields) {
  const std::string used = text.substr(0, text.find('\0'));
  std::vector<std::string> fields;
  if (!used.empty()) {
    std::string piece;
    for (const char c : used) {
      if (delimiters.find(c) != std::string::npos) {
        fields.push_back(piece);
        piece.clear();
      } else {
        piece += c;
      }
    }
    fields.push_back(piece);
  }
  while (minFields > 0 && fields.size() < static_cast<std::size_t>(minFields))
    fields.emplace_back();
  return fields;
}

void Check(const halyard::cANSISTRSPLIT& split, const std::vector<std::string>& expected) {
  if (split.Count() != expected.size()) std::abort();
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (split[k] != expected[k]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  halyard::fuzz::FuzzInput input(data, size);
  const int minFields = static_cast<std::int8_t>(input.Byte());
  const std::string delimiters = input.Text();
  const std::string text = input.Text();
  halyard::cANSISTRSPLIT split(text, delimiters, minFields);
  Check(split, ReferenceSplit(text, delimiters, minFields));

  const int againMin = static_cast<std::int8_t>(input.Byte());
  const std::string againDelimiters = input.Text();
  const std::string againText = input.Rest();
  split.Split(againText, againDelimiters, againMin);
  Check(split, ReferenceSplit(againText, againDelimiters, againMin));
  return 0;
}
