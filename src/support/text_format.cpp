#include "support/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace halyard {
namespace {

// Large enough for any double in fixed notation with three decimals (309 digits and more).
constexpr std::size_t kFixedBuffer = 400;

void AppendBlanks(std::string& out, std::size_t used, int width) {
  if (width > 0 && used < static_cast<std::size_t>(width)) out.append(width - used, ' ');
}

}  // namespace

void AppendInt(std::string& out, std::int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void AppendIntRight(std::string& out, std::int64_t value, int width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  AppendBlanks(out, static_cast<std::size_t>(r.ptr - buf), width);
  out.append(buf, r.ptr);
}

void AppendFixed(std::string& out, double value, int decimals) { AppendFixedRight(out, value, decimals, 0); }

void AppendFixedRight(std::string& out, double value, int decimals, int width) {
  char buf[kFixedBuffer];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc{}) {  // only infinities and NaN could get here, and they fit
    out += '?';
    return;
  }
  AppendBlanks(out, static_cast<std::size_t>(r.ptr - buf), width);
  out.append(buf, r.ptr);
}

void AppendLeft(std::string& out, std::string_view text, int width) {
  out.append(text);
  AppendBlanks(out, text.size(), width);
}

std::string GeneralForm(double value, char decimalMark) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
  // 15 significant digits: d.dddddddddddddde±x
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  const bool negative = sci.front() == '-';
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return "0";

  std::string whole, fraction;
  const int point = exponent + 1;  // digits before the decimal mark
  if (point <= 0) {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  std::string out = negative ? "-" : "";
  out += whole;
  if (!fraction.empty()) {
    out += decimalMark;
    out += fraction;
  }
  return out;
}

}  // namespace halyard
