/*
 * Joins a program and its arguments into one command line, converting each from UTF-8 and quoting
 * it where a parser would split or drop it.
 */
#include "common/command_line_win.h"

#include <windows.h>

namespace halyard::test {
namespace {

// Quoted when it is empty or holds blanks or quotes, backslashes doubled where they come
// before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: a\"b has one, so 2 * 1 + 1 = 3 are written and
    // then the quote, while in a b\c the one stays single.
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // Doubled so that the closing quote is not taken as escaped.
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

}  // namespace

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The length is passed explicitly, so n counts no terminator.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::wstring CommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line;
  AppendQuoted(line, Wide(program));
  for (const std::string& a : args) {
    line += L' ';
    AppendQuoted(line, Wide(a));
  }
  return line;
}

}  // namespace halyard::test
