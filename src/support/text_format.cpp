#include "support/text_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <system_error>

namespace halyard {
namespace {

// The powers of ten that a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxPower = 22;

// The powers of ten that an unsigned 64-bit integer holds.
constexpr std::array<std::uint64_t, 20> kPow10Whole = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) p = power, power *= 10;
  return powers;
}();

template <typename Unsigned>
char* PairBefore(char* end, Unsigned pair) {
  end -= 2;
  std::memcpy(end, &kDigitPairs[2 * static_cast<std::size_t>(pair)], 2);
  return end;
}

// Writes the last `count` decimal digits of `n` before `end`, zeros in front, and takes them
// off `n`; returns the first.
template <typename Unsigned>
char* DigitsBefore(char* end, Unsigned& n, int count) {
  for (; count >= 2; count -= 2) {
    end = PairBefore(end, n % 100);
    n /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return end;
}

// Writes all decimal digits of `n` before `end`; returns the first.
template <typename Unsigned>
char* NumberBefore(char* end, Unsigned n) {
  for (; n >= 100; n /= 100) end = PairBefore(end, n % 100);
  if (n >= 10) return PairBefore(end, n);
  *--end = static_cast<char>('0' + n);
  return end;
}

// The same in 32 bits where `n` fits them, whose divisions are the quicker.
char* DigitsBefore(char* end, std::uint64_t& n, int count) {
  if (n > UINT32_MAX) return DigitsBefore<std::uint64_t>(end, n, count);
  auto small = static_cast<std::uint32_t>(n);
  end = DigitsBefore<std::uint32_t>(end, small, count);
  n = small;
  return end;
}
char* NumberBefore(char* end, std::uint64_t n) {
  if (n > UINT32_MAX) return NumberBefore<std::uint64_t>(end, n);
  return NumberBefore<std::uint32_t>(end, static_cast<std::uint32_t>(n));
}

// `count` blanks at `at`, which has room for 16 at least: a short run is one store of 16.
char* Blanks(char* at, int count) {
  if (count <= 16) {
    std::memset(at, ' ', 16);
    return at + count;
  }
  return std::fill_n(at, count, ' ');
}

// The number of decimal digits of `n`.
int DigitCount(std::uint64_t n) {
  // From the count of its bits: log10(2) is about 1233 / 4096, a guess that is right or one low.
  const auto guess = static_cast<std::size_t>(std::bit_width(n | 1) * 1233 >> 12);
  return std::max(1, static_cast<int>(guess) + (n >= kPow10Whole[guess] ? 1 : 0));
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

// Whether the general form of a magnitude is that of a whole number of cents, and which: true
// when the magnitude lies so close to `cents` hundredths that its rounding to 15 significant
// digits gives them exactly. The distance is measured without rounding (the product's error
// from a fused multiply-add) and held against a tenth of less than half the unit of the 15th
// digit, the unit taken a decade lower than the cents show, so that neither the magnitude's
// own decade nor the measure's last bit can tip it. False for anything else, which then takes
// the general way.
bool NearCents(double magnitude, std::uint64_t& cents) {
  const double scaled = magnitude * 100;
  if (!(scaled >= 1 && scaled < 1e14)) return false;
  const double error = std::fma(magnitude, 100, -scaled);   // magnitude × 100 = scaled + error
  const auto n = static_cast<std::uint64_t>(scaled + 0.5);  // exact: scaled is below 2^47
  const double distance = std::fabs((scaled - static_cast<double>(n)) + error);
  // The 15th significant digit of n hundredths is worth 10^(digits - 17); a decade lower, and
  // less than half of it.
  if (!(distance < kPow10[DigitCount(n)] * 4e-17)) return false;
  cents = n;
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

// Writes the general form of a 15-digit significand at `at`: no trailing zeros, no exponent.
// Its length is known once the trailing zeros are off (in large steps first, as amounts have
// many of them), so it is written from its end backwards in place.
char* PutGeneralDigits(char* at, bool negative, std::uint64_t digits, int exponent,
                       char decimalMark) {
  int count = 15;
  StripZeros<8>(digits, count);
  StripZeros<4>(digits, count);
  StripZeros<1>(digits, count);

  const int point = exponent + 1;  // digits before the decimal mark
  const int size = point <= 0 ? 2 - point + count : point >= count ? point : count + 1;
  if (negative) *at++ = '-';
  char* const end = at + size;
  char* p = end;
  auto zeros = [&p](int n) {
    p -= n;
    std::fill_n(p, n, '0');
  };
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
    DigitsBefore(p, digits, point);
  }
  return end;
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

void AppendBlanks(std::string& out, std::size_t used, int width) {
  if (width > 0 && used < static_cast<std::size_t>(width)) out.append(width - used, ' ');
}

}  // namespace

char* PutInt(char* at, std::int64_t value) {
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (value < 0) *at++ = '-';
  char* const end = at + DigitCount(magnitude);
  NumberBefore(end, magnitude);
  return end;
}

char* PutFixed(char* at, double value, int decimals) {
  return PutFixedRight(at, value, decimals, 0);
}

char* PutFixedRight(char* at, double value, int decimals, int width) {
  // Amounts of everyday size: scaled to an integer and written digit by digit, from the end,
  // the blanks before it once its length is known.
  std::uint64_t scaled = 0;
  if (decimals >= 0 && decimals <= 9 && RoundScaled(std::fabs(value), decimals, scaled)) {
    const bool negative = std::signbit(value);
    if (decimals == 2 && !negative) {  // an amount in cents
      const int size = DigitCount(scaled / 100) + 3;
      if (width > size) at = Blanks(at, width - size);
      PutCentsBefore(at + size, static_cast<std::int64_t>(scaled));  // scaled is below 2^52
      return at + size;
    }
    const int size = negative +
                     DigitCount(scaled / kPow10Whole[static_cast<std::size_t>(decimals)]) +
                     (decimals > 0 ? decimals + 1 : 0);
    if (width > size) at = Blanks(at, width - size);
    char* const end = at + size;
    char* p = DigitsBefore(end, scaled, decimals);
    if (decimals > 0) *--p = '.';
    p = NumberBefore(p, scaled);
    if (negative) *--p = '-';
    return end;
  }
  char text[kMostNumberBytes];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::size_t size = static_cast<std::size_t>(r.ptr - text);
  if (r.ec != std::errc{}) {  // only infinities and NaN could get here, and they fit
    text[0] = '?';
    size = 1;
  }
  if (width > 0 && size < static_cast<std::size_t>(width))
    at = std::fill_n(at, static_cast<std::size_t>(width) - size, ' ');
  return std::copy_n(text, size, at);
}

char* PutCentsBefore(char* end, std::int64_t cents) {
  const std::uint64_t magnitude =
      cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  char* p = PairBefore(end, magnitude % 100);
  *--p = '.';
  p = NumberBefore(p, magnitude / 100);
  if (cents < 0) *--p = '-';
  return p;
}

char* PutGeneral(char* at, double value, char decimalMark) {
  if (!std::isfinite(value)) {
    const std::string_view text = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    return std::copy(text.begin(), text.end(), at);
  }
  if (value == 0) {
    *at = '0';
    return at + 1;
  }
  std::uint64_t cents = 0;
  if (NearCents(std::fabs(value), cents) && cents <= UINT32_MAX) {
    // At most two decimals, without their trailing zeros.
    if (value < 0) *at++ = '-';
    const auto whole = static_cast<std::uint32_t>(cents / 100);
    const auto hundredths = static_cast<std::uint32_t>(cents % 100);
    const int decimals = hundredths == 0 ? 0 : hundredths % 10 == 0 ? 1 : 2;
    char* const end = at + DigitCount(whole) + (decimals > 0 ? decimals + 1 : 0);
    char* p = end;
    if (decimals == 2) p = PairBefore(p, hundredths);
    if (decimals == 1) *--p = static_cast<char>('0' + hundredths / 10);
    if (decimals > 0) *--p = decimalMark;
    NumberBefore(p, whole);
    return end;
  }
  std::uint64_t digits = 0;
  int exponent = 0;
  if (!SignificantDigits(std::fabs(value), digits, exponent)) {
    SignificantDigitsThroughScientific(std::fabs(value), digits, exponent);
  }
  return PutGeneralDigits(at, value < 0, digits, exponent, decimalMark);
}

void AppendInt(std::string& out, std::int64_t value) {
  char buf[kMostIntBytes];
  out.append(buf, static_cast<std::size_t>(PutInt(buf, value) - buf));
}

void AppendIntRight(std::string& out, std::int64_t value, int width) {
  char buf[kMostIntBytes];
  const auto size = static_cast<std::size_t>(PutInt(buf, value) - buf);
  AppendBlanks(out, size, width);
  out.append(buf, size);
}

void AppendFixed(std::string& out, double value, int decimals) {
  AppendFixedRight(out, value, decimals, 0);
}

void AppendFixedRight(std::string& out, double value, int decimals, int width) {
  char buf[kMostNumberBytes];
  const auto size = static_cast<std::size_t>(PutFixed(buf, value, decimals) - buf);
  AppendBlanks(out, size, width);
  out.append(buf, size);
}

void AppendLeft(std::string& out, std::string_view text, int width) {
  out.append(text);
  AppendBlanks(out, text.size(), width);
}

void AppendGeneral(std::string& out, double value, char decimalMark) {
  char buf[kMostNumberBytes];
  out.append(buf, static_cast<std::size_t>(PutGeneral(buf, value, decimalMark) - buf));
}

std::string GeneralForm(double value, char decimalMark) {
  std::string out;
  AppendGeneral(out, value, decimalMark);
  return out;
}

void TextBuilder::AddLong(std::string_view text) {
  Flush();
  if (text.size() > kCapacity / 4) {  // a long text goes straight on
    out_.append(text);
    return;
  }
  at_ = std::copy(text.begin(), text.end(), at_);
}

void TextBuilder::AddLongRepeated(char c, std::size_t count) {
  while (count > 0) {
    const std::size_t piece = std::min(count, kCapacity);
    at_ = std::fill_n(Room(piece), piece, c);
    count -= piece;
  }
}

void TextBuilder::AddLeft(std::string_view text, int width) {
  Add(text);
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    AddRepeated(' ', static_cast<std::size_t>(width) - text.size());
}

void TextBuilder::AddIntRight(std::int64_t value, int width) {
  char text[kMostIntBytes];
  AddRight(std::string_view(text, static_cast<std::size_t>(PutInt(text, value) - text)), width);
}

void TextBuilder::AddFixedRight(double value, int decimals, int width) {
  const std::size_t blanks = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (blanks <= kCapacity - kMostNumberBytes) {
    at_ = PutFixedRight(Room(kMostNumberBytes + blanks), value, decimals, width);
    return;
  }
  char text[kMostNumberBytes];
  AddRight(std::string_view(text, static_cast<std::size_t>(PutFixed(text, value, decimals) - text)),
           width);
}

void TextBuilder::AddRight(std::string_view text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    AddRepeated(' ', static_cast<std::size_t>(width) - text.size());
  Add(text);
}

void TextBuilder::Flush() {
  out_.append(buffer_, static_cast<std::size_t>(at_ - buffer_));
  at_ = buffer_;
}

}  // namespace halyard
