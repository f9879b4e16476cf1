#pragma once
// The rules every value of the command line passes. The command line is stricter than the
// window's fields: a value is whole and in range, or the run does not start.

#include <cstdint>
#include <string>
#include <string_view>

#include "generation/form_view.h"
#include "support/clock.h"

namespace halyard::cli {

// The range of a signed 32-bit value, as the form's numbers and codes take them.
inline constexpr std::int64_t kInt32Max = 2147483647;
inline constexpr std::int64_t kInt32Min = -kInt32Max - 1;

// A whole number: an optional minus sign and decimal digits, nothing else, from `least` to
// `most`. Throws BadArgument naming `option` and the reason.
std::int64_t WholeNumber(std::string_view option, std::string_view value, std::int64_t least,
                         std::int64_t most);

// Text typed as UTF-8, as the Windows-1253 bytes the documents carry. Refuses control
// characters, characters Windows-1253 cannot hold and bytes that are not UTF-8, naming the
// first of them.
std::string DocumentText(std::string_view option, std::string_view value);

// Text that stays as typed (a file name): refuses control characters only.
std::string PlainText(std::string_view option, std::string_view value);

// "YYYY-MM-DD", a real calendar date.
CalendarDate DateValue(std::string_view option, std::string_view value);
// "YYYY-MM-DD hh:mm:ss", a real date and time of day.
LocalTime TimeValue(std::string_view option, std::string_view value);

}  // namespace halyard::cli
