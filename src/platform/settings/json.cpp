/*
 * Turns JSON text into a Value tree and a tree back into text. Parse hands the text to a Reader,
 * whose methods call one another down the grammar and move one shared cursor forward; the first
 * false ends the whole parse, and the half-filled tree is dropped. Strings are decoded on the way
 * in and escaped again on the way out, while numbers are only checked for form. Write walks the
 * tree the same way and appends everything to a single string.
 */
#include "platform/settings/json.h"

#include <cstdint>

#include "support/cp1253.h"

namespace halyard::json {
namespace {

// Bounds the recursion of ReadValue, so that deeply nested input cannot use up the stack. The
// document's own value is at depth 0; a value at depth 64 is still read and one at 65 is refused.
constexpr int kMaxDepth = 64;

// Serves one parse. It only views the text, which must outlive it. The methods rely on the cursor
// staying at or before the end of the text, and after a false neither the cursor nor the output
// means anything.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<Value> Document() {
    Value value;
    SkipBlanks();
    if (!ReadValue(value, 0)) return std::nullopt;
    SkipBlanks();
    // Anything but white space after the value refuses the whole text, so "{} x" is not read as an
    // empty object.
    if (i_ != s_.size()) return std::nullopt;
    return value;
  }

 private:
  bool AtEnd() const { return i_ >= s_.size(); }
  // The '\0' given at the end matches no token, so callers can compare without testing for the end
  // first.
  char Peek() const { return AtEnd() ? '\0' : s_[i_]; }

  void SkipBlanks() {
    while (!AtEnd() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  // Compares a prefix only: "truex" passes here, and the caller then refuses the "x" where it
  // wants a comma, a bracket or the end. Near the end of the text substr yields fewer characters,
  // which simply compare unequal.
  bool Literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool ReadValue(Value& out, int depth) {
    if (depth > kMaxDepth) return false;
    switch (Peek()) {
      case '{':
        return ReadObject(out, depth);
      case '[':
        return ReadArray(out, depth);
      case '"':
        out.kind = Value::Kind::kString;
        return ReadString(out.text);
      case 't':
        out.kind = Value::Kind::kBool;
        out.boolean = true;
        return Literal("true");
      case 'f':
        out.kind = Value::Kind::kBool;
        out.boolean = false;
        return Literal("false");
      case 'n':
        out.kind = Value::Kind::kNull;
        return Literal("null");
      default:
        // Any other character is tried as a number; a stray one, or the end of the text, fails
        // there for want of a digit.
        out.kind = Value::Kind::kNumber;
        return ReadNumber(out.text);
    }
  }

  bool ReadObject(Value& out, int depth) {
    out.kind = Value::Kind::kObject;
    ++i_;  // '{'
    SkipBlanks();
    // The empty object is settled before the loop, so that in the loop a name must follow each
    // comma and {"a":1,} is refused.
    if (Peek() == '}') return ++i_, true;
    for (;;) {
      SkipBlanks();
      if (Peek() != '"') return false;
      Value::Member member;
      if (!ReadString(member.first)) return false;
      SkipBlanks();
      if (Peek() != ':') return false;
      ++i_;
      SkipBlanks();
      if (!ReadValue(member.second, depth + 1)) return false;
      // Names are not compared with earlier ones: a name that occurs twice gives two members, in
      // the order of the text.
      out.members.push_back(std::move(member));
      SkipBlanks();
      if (Peek() == ',') {
        ++i_;
        continue;
      }
      if (Peek() == '}') return ++i_, true;
      return false;
    }
  }

  bool ReadArray(Value& out, int depth) {
    out.kind = Value::Kind::kArray;
    ++i_;  // '['
    SkipBlanks();
    if (Peek() == ']') return ++i_, true;
    for (;;) {
      SkipBlanks();
      Value element;
      // After a comma a value is required, so in "[1,]" the bracket goes to ReadNumber and fails.
      if (!ReadValue(element, depth + 1)) return false;
      out.elements.push_back(std::move(element));
      SkipBlanks();
      if (Peek() == ',') {
        ++i_;
        continue;
      }
      if (Peek() == ']') return ++i_, true;
      return false;
    }
  }

  bool Digits() {
    const std::size_t start = i_;
    while (!AtEnd() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }

  // Checks the form and copies the literal without computing a value, so "-0.50e+3" is kept
  // exactly as written and no size can overflow.
  bool ReadNumber(std::string& out) {
    const std::size_t start = i_;
    if (Peek() == '-') ++i_;
    // A leading zero stands alone: of "012" only "0" is taken, and the caller then refuses the
    // "1".
    if (Peek() == '0') {
      ++i_;
    } else if (!Digits()) {
      return false;
    }
    if (Peek() == '.') {
      ++i_;
      if (!Digits()) return false;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++i_;
      if (Peek() == '+' || Peek() == '-') ++i_;
      if (!Digits()) return false;
    }
    out.assign(s_.substr(start, i_ - start));
    return true;
  }

  // Four hex digits of either case, highest first: "00e9" gives 0xE9.
  bool Hex4(char32_t& out) {
    if (s_.size() - i_ < 4) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      out <<= 4;
      if (c >= '0' && c <= '9')
        out |= static_cast<char32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        out |= static_cast<char32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        out |= static_cast<char32_t>(c - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  // Expects the cursor just after the backslash and leaves it after the whole escape.
  bool Escape(std::string& out) {
    if (AtEnd()) return false;
    const char c = s_[i_++];
    switch (c) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    char32_t cp = 0;
    if (!Hex4(cp)) return false;
    // A low surrogate may only come second in a pair, so one standing first is refused.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      char32_t low = 0;
      if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, cp);
    return true;
  }

  // One UTF-8 sequence copied as it is, after checking that it is well formed.
  bool Utf8Sequence(std::string& out) {
    const auto lead = static_cast<unsigned char>(s_[i_]);
    int extra = 0;
    char32_t cp = 0, least = 0;
    if ((lead & 0xE0) == 0xC0)
      extra = 1, cp = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
      extra = 2, cp = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
      extra = 3, cp = lead & 0x07, least = 0x10000;
    else
      return false;
    // The lead byte and all its followers must be there before the loop below indexes them.
    if (s_.size() - i_ <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(s_[i_ + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // "least" refuses overlong forms: the bytes C0 AF decode to 0x2F, below the 0x80 a two-byte
    // sequence must reach. Surrogates and values above 0x10FFFF are no characters either.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.append(s_.substr(i_, static_cast<std::size_t>(extra) + 1));
    i_ += static_cast<std::size_t>(extra) + 1;
    return true;
  }

  bool ReadString(std::string& out) {
    ++i_;  // '"'
    out.clear();
    for (;;) {
      if (AtEnd()) return false;
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') return ++i_, true;
      // Control characters must come as escapes; a raw line feed inside a string ends the parse.
      if (c < 0x20) return false;
      if (c == '\\') {
        ++i_;
        if (!Escape(out)) return false;
      } else if (c < 0x80) {
        out += static_cast<char>(c);
        ++i_;
      } else if (!Utf8Sequence(out)) {
        return false;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

void WriteString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          out += "\\u00";
          out += kHex[b >> 4];
          out += kHex[b & 0x0F];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// "indent" is the column of the line the value starts on. The value itself continues that line,
// its children go two columns further in, and the closing bracket returns to "indent".
void WriteValue(std::string& out, const Value& value, int indent) {
  const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
  switch (value.kind) {
    case Value::Kind::kNull:
      out += "null";
      break;
    case Value::Kind::kBool:
      out += value.boolean ? "true" : "false";
      break;
    case Value::Kind::kNumber:
      // Written without a check, so whoever fills in a number must supply a valid JSON literal.
      out += value.text;
      break;
    case Value::Kind::kString:
      WriteString(out, value.text);
      break;
    case Value::Kind::kArray:
      if (value.elements.empty()) {
        out += "[]";
        break;
      }
      out += "[\n";
      for (std::size_t k = 0; k < value.elements.size(); ++k) {
        out += inner;
        WriteValue(out, value.elements[k], indent + 2);
        out += k + 1 < value.elements.size() ? ",\n" : "\n";
      }
      out.append(static_cast<std::size_t>(indent), ' ');
      out += ']';
      break;
    case Value::Kind::kObject:
      if (value.members.empty()) {
        out += "{}";
        break;
      }
      out += "{\n";
      for (std::size_t k = 0; k < value.members.size(); ++k) {
        out += inner;
        WriteString(out, value.members[k].first);
        out += ": ";
        WriteValue(out, value.members[k].second, indent + 2);
        out += k + 1 < value.members.size() ? ",\n" : "\n";
      }
      out.append(static_cast<std::size_t>(indent), ' ');
      out += '}';
      break;
  }
}

}  // namespace

Value Value::String(std::string utf8) {
  Value v;
  v.kind = Kind::kString;
  v.text = std::move(utf8);
  return v;
}

Value Value::Integer(long long number) {
  Value v;
  v.kind = Kind::kNumber;
  v.text = std::to_string(number);
  return v;
}

Value Value::Object() {
  Value v;
  v.kind = Kind::kObject;
  return v;
}

std::optional<Value> Parse(std::string_view text) {
  return Reader(text).Document();
}

std::string Write(const Value& value) {
  std::string out;
  WriteValue(out, value, 0);
  out += '\n';
  return out;
}

}  // namespace halyard::json
