#include "support/native_path.h"

#include <string>

#include "support/cp1253.h"

namespace halyard {

std::filesystem::path NativePath(std::string_view cp1253Path) {
  const std::string utf8 = Cp1253ToUtf8(cp1253Path);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace halyard
