#include "answer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace corvapi {

std::optional<int> WholeNumber(const std::string& text) {
  constexpr const char* kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::nullopt;
  const std::string trimmed = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(trimmed.c_str(), &end, 10);
  if (errno != 0 || end == trimmed.c_str() || *end != '\0' || value < INT_MIN || value > INT_MAX) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

Answer AskedResult(const std::string& root) {
  std::string setting;
  if (const char* env = std::getenv("CORVAPI_RESULT"); env && *env) {
    setting = env;
  } else {
    std::ifstream file(root + "/result", std::ios::binary);
    if (!file) return {};
    setting.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  const std::optional<int> value = WholeNumber(setting);
  if (!value) return {false, 0};
  return {true, *value};
}

}  // namespace corvapi
