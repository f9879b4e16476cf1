#pragma once
// Documents for verify to read: composed by the real composer, as text lines that a test can
// spoil one fault at a time, and the checks run on them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/composer_fixture.h"
#include "support/cp1253.h"
#include "verify/document_check.h"
#include "verify/document_text.h"
#include "verify/finding.h"

namespace halyard::test {

// A document as lines, joined again with CR LF; the last line keeps its own ending.
struct DocumentLines {
  std::vector<std::string> lines;
  bool lastEnded = true;

  explicit DocumentLines(std::string_view text)
      : lines(verify::LinesOf(text)), lastEnded(text.ends_with("\r\n")) {}
  std::string Text() const {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      text += lines[i];
      if (i + 1 < lines.size() || lastEnded) text += "\r\n";
    }
    return text;
  }
  std::string& operator[](std::size_t i) { return lines[i]; }
  std::string& Last() { return lines.back(); }
};

// The text of one document composed on a fresh form: "Enumerated, 1 single line", not complex,
// at the end, unless `setup` changes the form.
inline std::string ComposedText(const std::function<void(Composer&)>& setup = {},
                                std::int32_t code = 161, std::uint64_t seed = 20240305) {
  Composer c(seed);
  c.ReadableEsend();
  if (setup) setup(c);
  return TextOf(c.Compose(code, 123));
}

inline std::vector<verify::Finding> FindingsOf(std::string_view document,
                                               const verify::VerifyOptions& options = {}) {
  verify::FindingList findings;
  verify::CheckDocument(document, options, findings);
  return findings.All();
}

// "rule: reason" of each finding, for messages.
inline std::string Described(const std::vector<verify::Finding>& findings) {
  std::string text;
  for (const verify::Finding& f : findings)
    text += std::string(verify::RuleId(f.rule)) + ": " + f.Text() + "\n";
  return text.empty() ? "no finding" : text;
}

// Replaces the value of field `number` in an ESEND line of layout 1; removes the field when
// `value` is null.
inline void SetEsendField(std::string& line, int number, const char* value) {
  const std::string key = std::to_string(number) + "=";
  std::size_t start = 0;
  if (!line.starts_with(key)) {
    start = line.find(";" + key);
    ASSERT_NE(start, std::string::npos) << "no field " << number << " in " << line;
    ++start;
  }
  const std::size_t end = std::min(line.find(';', start), line.size());
  if (value)
    line.replace(start + key.size(), end - start - key.size(), Utf8ToCp1253(value));
  else if (start == 0)
    line.erase(0, end + 1);
  else
    line.erase(start - 1, end - start + 1);
}

}  // namespace halyard::test
