#pragma once
// A small JSON document model, reader and writer: just what the settings file needs. Strings
// hold UTF-8 as read; numbers keep their literal text, so nothing is rounded on the way through.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halyard::json {

struct Value {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  using Member = std::pair<std::string, Value>;

  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;             // a string's UTF-8, or a number's literal
  std::vector<Value> elements;  // an array's
  std::vector<Member> members;  // an object's, in the order of the text

  static Value String(std::string utf8);
  static Value Integer(long long number);
  static Value Object();

  bool IsString() const { return kind == Kind::kString; }
  bool IsObject() const { return kind == Kind::kObject; }
};

// The document the text holds, or nothing when the text is not one JSON value (surrounding
// white space allowed), nests deeper than 64 levels, or holds malformed UTF-8 in a string.
std::optional<Value> Parse(std::string_view text);

// The value as JSON text, objects one member a line, ending in a line feed.
std::string Write(const Value& value);

}  // namespace halyard::json
