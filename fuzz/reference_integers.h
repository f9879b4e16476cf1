#pragma once
// The two readings of a number in a text, written out again from their rules alone, to check
// the program's own against: leading blanks (blank or tab), an optional sign, decimal digits;
// 0 when there are no digits or the value lies outside signed 32 bits. A whole integer must end
// with the text.

#include <cstdint>
#include <optional>
#include <string_view>

namespace halyard::fuzz {

struct ReferenceReading {
  std::optional<std::int32_t> value;  // none: no digits, or outside 32 bits
  bool toTheEnd = false;              // the digits end the text
};

inline ReferenceReading ReadReference(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return {};
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  ReferenceReading reading;
  reading.toTheEnd = i == text.size();
  std::string_view number = text.substr(digits, i - digits);
  if (number.empty()) return reading;
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  if (number.size() > 10) return reading;  // beyond any 32-bit value
  std::int64_t magnitude = 0;
  for (const char digit : number) magnitude = magnitude * 10 + (digit - '0');
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return reading;
  reading.value = static_cast<std::int32_t>(value);
  return reading;
}

inline std::int32_t ReferenceLeading(std::string_view text) {
  return ReadReference(text).value.value_or(0);
}

inline std::int32_t ReferenceWhole(std::string_view text) {
  const ReferenceReading reading = ReadReference(text);
  return reading.toTheEnd ? reading.value.value_or(0) : 0;
}

}  // namespace halyard::fuzz
