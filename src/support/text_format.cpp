#include "support/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace halyard {
namespace {

// Large enough for any double written out in full without an exponent (309 digits and more).
constexpr std::size_t kFixedBuffer = 400;

// The powers of ten that a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxPower = 22;

void AppendBlanks(std::string& out, std::size_t used, int width) {
  if (width > 0 && used < static_cast<std::size_t>(width)) out.append(width - used, ' ');
}

// Appends the text [first, end) right-aligned in `width`, filling in blanks before it in its
// own buffer (which starts at `begin`) when they fit there, so the text goes out in one piece.
void AppendRight(std::string& out, char* begin, char* first, char* end, int width) {
  const std::ptrdiff_t used = end - first;
  if (width > used && width - used <= first - begin) {
    first -= width - used;
    std::memset(first, ' ', static_cast<std::size_t>(width - used));
  } else {
    AppendBlanks(out, static_cast<std::size_t>(used), width);
  }
  out.append(first, static_cast<std::size_t>(end - first));
}

// Writes the last `count` decimal digits of `n` before `end`, zeros in front, and takes them
// off `n`; returns the first.
char* DigitsBefore(char* end, std::uint64_t& n, int count) {
  for (int i = 0; i < count; ++i) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return end;
}

// Writes all decimal digits of `n` before `end`; returns the first.
char* NumberBefore(char* end, std::uint64_t n) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return end;
}

// magnitude × 10^power rounded to an integer the way printf rounds: from the exact binary
// value, halves to even. The product's rounding error comes exactly from a fused multiply-add,
// so a value just below a half is never taken for one. Handles only products below 2^52, where
// every half is representable; false for anything else (and for NaN).
bool RoundScaled(double magnitude, int power, std::uint64_t& result) {
  const double scale = kPow10[power];
  const double scaled = magnitude * scale;
  if (!(scaled >= 0 && scaled < 0x1p52)) return false;
  const double error = std::fma(magnitude, scale, -scaled);  // magnitude × scale = scaled + error
  std::uint64_t n = static_cast<std::uint64_t>(scaled);      // the whole part, exactly
  const double rest = scaled - static_cast<double>(n);       // exact as well
  // Only a rest of exactly one half lies close enough to the middle for the error to matter.
  if (rest > 0.5 || (rest == 0.5 && (error > 0 || (error == 0 && (n & 1) != 0)))) ++n;
  result = n;
  return true;
}

// The 15 significant digits of a magnitude between 1e-8 and 1e15, rounded as printf rounds:
// `digits` has exactly 15 digits and its first stands for 10^exponent. False outside the range.
bool SignificantDigits(double magnitude, std::uint64_t& digits, int& exponent) {
  constexpr std::uint64_t kLow = 100000000000000;  // 10^14
  constexpr std::uint64_t kHigh = 10 * kLow;       // 10^15
  if (!(magnitude >= 1e-8 && magnitude < 1e15)) return false;
  int e = 0;  // a first guess, corrected below when the rounding shows it off by one
  if (magnitude >= 1) {
    while (e < 14 && magnitude >= kPow10[e + 1]) ++e;
  } else {
    while (e > -8 && magnitude * kPow10[-e] < 1) --e;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int power = 14 - e;
    if (power < 0 || power > kMaxPower) return false;
    std::uint64_t n = 0;
    if (!RoundScaled(magnitude, power, n)) return false;
    if (n == kHigh) {  // rounded up to the next power of ten
      digits = kLow;
      exponent = e + 1;
      return true;
    }
    if (n > kHigh) {
      ++e;
    } else if (n < kLow) {
      --e;
    } else {
      digits = n;
      exponent = e;
      return true;
    }
  }
  return false;
}

// Takes trailing zeros off the `count` digits of `n`, `Step` at a time, while at least one
// digit stays.
template <int Step>
void StripZeros(std::uint64_t& n, int& count) {
  constexpr auto kScale = static_cast<std::uint64_t>(kPow10[Step]);
  while (count > Step && n % kScale == 0) {
    n /= kScale;
    count -= Step;
  }
}

// Appends the general form of a 15-digit significand: no trailing zeros, no exponent. Written from
// its end backwards, with the trailing zeros taken off in large steps first, as amounts have
// many of them.
void AppendGeneralDigits(std::string& out, bool negative, std::uint64_t digits, int exponent,
                         char decimalMark) {
  int count = 15;
  StripZeros<8>(digits, count);
  StripZeros<4>(digits, count);
  StripZeros<1>(digits, count);

  char buf[kFixedBuffer];  // a double's decimal exponent lies between -324 and 308
  char* const end = buf + sizeof buf;
  char* p = end;
  auto zeros = [&p](int n) {
    p -= n;
    std::fill_n(p, n, '0');
  };
  const int point = exponent + 1;  // digits before the decimal mark
  if (point <= 0) {
    p = DigitsBefore(p, digits, count);
    zeros(-point);
    *--p = decimalMark;
    *--p = '0';
  } else if (point >= count) {
    zeros(point - count);
    p = DigitsBefore(p, digits, count);
  } else {
    p = DigitsBefore(p, digits, count - point);
    *--p = decimalMark;
    p = DigitsBefore(p, digits, point);
  }
  if (negative) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

// The same digits for any finite magnitude above zero, by way of the standard library's
// scientific notation "d.dddddddddddddde±x".
void SignificantDigitsThroughScientific(double magnitude, std::uint64_t& digits, int& exponent) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  digits = 0;
  for (char c : sci.substr(0, e)) {
    if (c >= '0' && c <= '9') digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
  }
  std::string_view power = sci.substr(e + 1);
  const bool negative = power.front() == '-';
  if (power.front() == '-' || power.front() == '+') power.remove_prefix(1);
  std::from_chars(power.data(), power.data() + power.size(), exponent);
  if (negative) exponent = -exponent;
}

}  // namespace

void AppendInt(std::string& out, std::int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void AppendIntRight(std::string& out, std::int64_t value, int width) {
  char buf[48];
  char* const first = buf + 24;
  const auto r = std::to_chars(first, buf + sizeof buf, value);
  AppendRight(out, buf, first, r.ptr, width);
}

void AppendFixed(std::string& out, double value, int decimals) {
  AppendFixedRight(out, value, decimals, 0);
}

void AppendFixedRight(std::string& out, double value, int decimals, int width) {
  // Amounts of everyday size: scaled to an integer and written digit by digit.
  std::uint64_t scaled = 0;
  if (decimals >= 0 && decimals <= 9 && RoundScaled(std::fabs(value), decimals, scaled)) {
    char buf[64];
    char* const end = buf + sizeof buf;
    char* p = DigitsBefore(end, scaled, decimals);
    if (decimals > 0) *--p = '.';
    p = NumberBefore(p, scaled);
    if (std::signbit(value)) *--p = '-';
    AppendRight(out, buf, p, end, width);
    return;
  }
  char buf[kFixedBuffer];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc{}) {  // only infinities and NaN could get here, and they fit
    out += '?';
    return;
  }
  AppendBlanks(out, static_cast<std::size_t>(r.ptr - buf), width);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void AppendLeft(std::string& out, std::string_view text, int width) {
  out.append(text);
  AppendBlanks(out, text.size(), width);
}

void AppendGeneral(std::string& out, double value, char decimalMark) {
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    return;
  }
  if (value == 0) {
    out += '0';
    return;
  }
  std::uint64_t digits = 0;
  int exponent = 0;
  if (!SignificantDigits(std::fabs(value), digits, exponent)) {
    SignificantDigitsThroughScientific(std::fabs(value), digits, exponent);
  }
  AppendGeneralDigits(out, value < 0, digits, exponent, decimalMark);
}

std::string GeneralForm(double value, char decimalMark) {
  std::string out;
  AppendGeneral(out, value, decimalMark);
  return out;
}

}  // namespace halyard
