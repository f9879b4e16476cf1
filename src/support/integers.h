#pragma once
// The two ways the form's text fields are read as numbers.

#include <cstdint>
#include <string_view>

namespace halyard {

// The text as one whole integer: an optional sign and decimal digits, nothing else
// (leading blanks are allowed); 0 when the text is not such an integer or lies outside
// signed 32 bits.
std::int32_t WholeInteger(std::string_view text);

// The leading integer of the text: leading blanks skipped, an optional sign, then decimal
// digits up to the first other character; 0 when there are no digits or the value lies
// outside signed 32 bits.
std::int32_t LeadingInteger(std::string_view text);

// Adds one to a signed 32-bit counter, wrapping from the largest value to the smallest.
inline std::int32_t NextCounter(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

}  // namespace halyard
