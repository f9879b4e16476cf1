#pragma once
// A fuzzer's bytes read as the values of one case, in a form that seed files can be written in
// by hand: a text runs up to the next byte 0x1F (which is passed over) or to the end, a number
// is such a text in decimal, a small choice is one byte.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace halyard::fuzz {

inline constexpr char kEndOfText = '\x1F';

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // The bytes up to the next 0x1F, or what is left.
  std::string Text() {
    const std::size_t end = rest_.find(kEndOfText);
    std::string text(rest_.substr(0, end));
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return text;
  }
  // A text read as a signed decimal number; 0 when it is none or does not fit.
  template <typename Number = std::int32_t>
  Number Decimal() {
    const std::string text = Text();
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
  }
  // The next byte; 0 at the end.
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  // Everything that is left.
  std::string Rest() {
    std::string rest(rest_);
    rest_ = {};
    return rest;
  }

 private:
  std::string_view rest_;
};

// The text with its carriage returns and line feeds made blanks.
inline std::string WithoutLineBreaks(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace halyard::fuzz
