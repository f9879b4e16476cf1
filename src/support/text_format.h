#pragma once
// Locale-independent number and column formatting for document texts. Nothing here goes
// through the C locale, so a process whose locale writes a decimal comma still gets full stops.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace halyard {

// The most bytes that PutInt writes, and that PutFixed and PutGeneral write (a double in full
// fixed notation has up to 309 digits before its point; a tiny one's general form up to 340).
inline constexpr std::size_t kMostIntBytes = 20;
inline constexpr std::size_t kMostNumberBytes = 400;

// The forms below written at `at`, which has room for them; each returns the end of what it wrote.
char* PutInt(char* at, std::int64_t value);
char* PutFixed(char* at, double value, int decimals);
// Right-aligned in `width`: room for kMostNumberBytes and the width.
char* PutFixedRight(char* at, double value, int decimals, int width);
char* PutGeneral(char* at, double value, char decimalMark);
// "%.2lf" of a whole number of cents, the cents with a full stop before their last two digits,
// written so that it ends at `end` (with room for kMostIntBytes + 1 before it); returns its start.
char* PutCentsBefore(char* end, std::int64_t cents);

// "00" to "99", two digits written at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The last two decimal digits of a value of 0 or more, "00" to "99".
inline char* PutTwoDigits(char* at, int value) {
  std::memcpy(at, &kDigitPairs[2 * (static_cast<unsigned>(value) % 100)], 2);
  return at + 2;
}

// %d: signed decimal.
void AppendInt(std::string& out, std::int64_t value);
// %Nd: right-aligned in `width`, never cut.
void AppendIntRight(std::string& out, std::int64_t value, int width);
// %.Nlf: fixed notation with `decimals` decimals, rounded to nearest, a full stop as the mark.
void AppendFixed(std::string& out, double value, int decimals);
// %W.Nlf: the same, right-aligned in `width`, never cut.
void AppendFixedRight(std::string& out, double value, int decimals, int width);
// %-Ws: left-aligned and filled with blanks to `width`, never cut.
void AppendLeft(std::string& out, std::string_view text, int width);

// The general form: rounded to 15 significant digits, fixed notation, no trailing zeros and
// no trailing decimal mark; `decimalMark` stands between the whole and the fraction.
std::string GeneralForm(double value, char decimalMark);
// The same, appended to `out`.
void AppendGeneral(std::string& out, double value, char decimalMark);

// A text made of many small pieces, appended to `out`: the pieces gather in a buffer of the
// builder's own and go to the string in large ones, so that a piece costs a copy and not a
// check of the string's room and length. What is gathered reaches the string at Flush(), which
// the caller calls before it uses the string (the destructor does not, as it may not throw).
class TextBuilder {
 public:
  explicit TextBuilder(std::string& out) : out_(out) {}
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;

  void Add(std::string_view text) {
    if (text.size() <= Free())
      at_ = CopyIn(at_, text.data(), text.size());
    else
      AddLong(text);
  }
  void Add(char c) { *Room(1) = c, ++at_; }
  void AddRepeated(char c, std::size_t count) {
    if (count <= kShortRun && Free() >= kShortRun) {  // one store of a short run's room
      std::memset(at_, c, kShortRun);
      at_ += count;
    } else {
      AddLongRepeated(c, count);
    }
  }
  // The forms of the Append functions above.
  void AddInt(std::int64_t value) { at_ = PutInt(Room(kMostIntBytes), value); }
  void AddIntRight(std::int64_t value, int width);
  void AddFixed(double value, int decimals) {
    at_ = PutFixed(Room(kMostNumberBytes), value, decimals);
  }
  void AddFixedRight(double value, int decimals, int width);
  void AddLeft(std::string_view text, int width);
  void AddGeneral(double value, char decimalMark) {
    at_ = PutGeneral(Room(kMostNumberBytes), value, decimalMark);
  }
  // The general form of a whole number of cents of at most 13 whole digits, from its "%.2lf"
  // text (at most 16 bytes, no sign): all of its 15 significant digits are shown, so it is the
  // text without the trailing zeros of its decimals, and without the mark when both are zeros.
  void AddGeneralOfCents(std::string_view fixed, char decimalMark) {
    char* p = Room(kShortRun);
    CopyIn(p, fixed.data(), fixed.size());
    const std::size_t whole = fixed.size() - 3;
    p[whole] = decimalMark;
    const std::size_t lastZero = fixed[whole + 2] == '0';
    const std::size_t bothZero = lastZero & (fixed[whole + 1] == '0');
    at_ = p + whole + 3 - lastZero - 2 * bothZero;
  }

  // Where `bytes` bytes (at most kCapacity) may be written straight in now, and the end of what
  // was written there.
  char* Room(std::size_t bytes) {
    if (Free() < bytes) Flush();
    return at_;
  }
  void Advance(char* end) { at_ = end; }

  void Flush();

  // The bytes gathered before they go to the string.
  static constexpr std::size_t kCapacity = 2048;

 private:
  static constexpr std::size_t kShortRun = 16;

  // Copies `size` bytes to `to`; a piece of up to 64 bytes, most of a document's, by
  // overlapping moves of a fixed size rather than through a call.
  static char* CopyIn(char* to, const char* from, std::size_t size) {
    if (size > 16 && size <= 64) {
      if (size > 32) {
        std::memcpy(to, from, 32);
        std::memcpy(to + size - 32, from + size - 32, 32);
      } else {
        std::memcpy(to, from, 16);
        std::memcpy(to + size - 16, from + size - 16, 16);
      }
    } else if (size >= 8 && size <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0 && size < 4) {
      to[0] = from[0];
      to[size / 2] = from[size / 2];
      to[size - 1] = from[size - 1];
    } else if (size > 16) {
      std::memcpy(to, from, size);
    }
    return to + size;
  }

  std::size_t Free() const { return static_cast<std::size_t>(buffer_ + kCapacity - at_); }
  void AddLong(std::string_view text);
  void AddLongRepeated(char c, std::size_t count);
  void AddRight(std::string_view text, int width);

  std::string& out_;
  char buffer_[kCapacity];
  char* at_ = buffer_;
};

}  // namespace halyard
