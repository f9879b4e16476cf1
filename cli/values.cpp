#include "values.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "options.h"
#include "support/cp1253.h"
#include "support/text_format.h"

namespace halyard::cli {
namespace {

[[noreturn]] void Bad(std::string_view option, const std::string& reason) {
  throw BadArgument(std::string(option) + ": " + reason);
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// "U+000A (line feed)": a character named for a message.
std::string CodePointName(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string name = code;
  switch (c) {
    case 0x00:
      return name + " (NUL)";
    case 0x09:
      return name + " (tab)";
    case 0x0A:
      return name + " (line feed)";
    case 0x0C:
      return name + " (form feed)";
    case 0x0D:
      return name + " (carriage return)";
    case 0x1B:
      return name + " (escape)";
    default:
      break;
  }
  if (IsControl(c)) return name;
  std::string shown;
  AppendUtf8(shown, c);
  return "\"" + shown + "\" (" + name + ")";
}

// The value in quotes for a message, its control characters shown by their codes.
std::string Quoted(std::string_view value) {
  std::string out = "\"";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// What a text of the command line becomes: the documents' Windows-1253 bytes, or itself.
enum class Kept { kAsWindows1253, kAsTyped };

// Checks each character of UTF-8 text; kept as Windows-1253, also that Windows-1253 holds it,
// giving the bytes.
std::string CheckedText(std::string_view option, std::string_view value, Kept kept) {
  const bool encode = kept == Kept::kAsWindows1253;
  std::string bytes;
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t at = i;
    const char32_t c = NextUtf8(value, i);
    if (c == kReplacementCharacter && value.substr(at, i - at) != "\xEF\xBF\xBD") {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(value[at]));
      Bad(option,
          std::string("not UTF-8 text: byte ") + byte + " at position " + std::to_string(at + 1));
    }
    if (IsControl(c)) Bad(option, "control character " + CodePointName(c) + " not allowed");
    if (!encode) continue;
    const unsigned char byte = UnicodeToCp1253(c);
    if (byte == '?' && c != '?') Bad(option, "Windows-1253 cannot hold " + CodePointName(c));
    bytes += static_cast<char>(byte);
  }
  return encode ? bytes : std::string(value);
}

// The number in the `count` digits at `pos`; -1 unless they are all digits.
int DigitsAt(std::string_view v, std::size_t pos, std::size_t count) {
  if (pos + count > v.size()) return -1;
  int n = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (v[i] < '0' || v[i] > '9') return -1;
    n = n * 10 + (v[i] - '0');
  }
  return n;
}

// A calendar date "YYYY-MM-DD" at the start of `v`, when it is one.
std::optional<CalendarDate> DateAt(std::string_view v) {
  const CalendarDate d{DigitsAt(v, 0, 4), DigitsAt(v, 5, 2), DigitsAt(v, 8, 2)};
  if (v.size() < 10 || v[4] != '-' || v[7] != '-' || d.year < 0 || d.month < 0 || d.day < 0)
    return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{d.year},
                                        std::chrono::month{static_cast<unsigned>(d.month)},
                                        std::chrono::day{static_cast<unsigned>(d.day)}};
  if (!ymd.ok()) return std::nullopt;
  return d;
}

}  // namespace

std::int64_t WholeNumber(std::string_view option, std::string_view value, std::int64_t least,
                         std::int64_t most) {
  const bool negative = !value.empty() && value[0] == '-';
  const std::string_view digits = value.substr(negative ? 1 : 0);
  bool whole = !digits.empty();
  for (const char c : digits) whole = whole && c >= '0' && c <= '9';
  if (!whole) Bad(option, Quoted(value) + " is not a whole number");
  // Beyond 18 digits the value lies outside every range an option has.
  std::int64_t n = 0;
  bool inRange = digits.find_first_not_of('0') == std::string_view::npos ||
                 digits.size() - digits.find_first_not_of('0') <= 18;
  if (inRange) {
    for (const char c : digits) n = n * 10 + (c - '0');
    if (negative) n = -n;
    inRange = n >= least && n <= most;
  }
  if (!inRange) {
    std::string range;
    AppendInt(range, least);
    range += " to ";
    AppendInt(range, most);
    Bad(option, std::string(value) + " is out of range (" + range + ")");
  }
  return n;
}

std::string DocumentText(std::string_view option, std::string_view value) {
  return CheckedText(option, value, Kept::kAsWindows1253);
}

std::string PlainText(std::string_view option, std::string_view value) {
  return CheckedText(option, value, Kept::kAsTyped);
}

CalendarDate DateValue(std::string_view option, std::string_view value) {
  const auto d = value.size() == 10 ? DateAt(value) : std::nullopt;
  if (!d) Bad(option, "expected a date YYYY-MM-DD: " + Quoted(value));
  return *d;
}

LocalTime TimeValue(std::string_view option, std::string_view v) {
  const auto date = DateAt(v);
  const int hour = DigitsAt(v, 11, 2), minute = DigitsAt(v, 14, 2), second = DigitsAt(v, 17, 2);
  if (!date || v.size() != 19 || v[10] != ' ' || v[13] != ':' || v[16] != ':' || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    Bad(option, "expected a time \"YYYY-MM-DD hh:mm:ss\": " + Quoted(v));
  return {date->year, date->month, date->day, hour, minute, second};
}

}  // namespace halyard::cli
