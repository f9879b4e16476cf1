#include "support/integers.h"

#include <algorithm>
#include <limits>

namespace halyard {
namespace {

struct Parsed {
  bool valid = false;   // digits present and the value fits
  std::size_t end = 0;  // position after the last digit
  std::int32_t value = 0;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

Parsed Parse(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t firstDigit = i;
  std::int64_t magnitude = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (!overflow) {
      magnitude = magnitude * 10 + (text[i] - '0');
      overflow = magnitude > kLimit;
    }
  }
  Parsed result;
  result.end = i;
  if (i == firstDigit || overflow) return result;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return result;
  result.valid = true;
  result.value = static_cast<std::int32_t>(value);
  return result;
}

}  // namespace

std::int32_t WholeInteger(std::string_view text) {
  // Up to nine plain digits, as a typed count mostly is, cannot overflow: read at once.
  if (!text.empty() && text.size() <= 9 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::int32_t value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
  }
  const Parsed p = Parse(text);
  return p.valid && p.end == text.size() ? p.value : 0;
}

std::int32_t LeadingInteger(std::string_view text) {
  const Parsed p = Parse(text);
  return p.valid ? p.value : 0;
}

}  // namespace halyard
