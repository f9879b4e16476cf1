#pragma once
// Windows-1253 bytes as the wide text of the Windows desktop's own calls (UTF-16) and back,
// through the project's own code page table rather than the system's, so the desktop's code page
// never changes a byte. For the Windows code only.

#include <string>
#include <string_view>

#include "support/cp1253.h"

namespace halyard {

inline std::wstring Wide(std::string_view cp1253) {
  const std::u16string text = Cp1253ToUtf16(cp1253);
  return std::wstring(text.begin(), text.end());
}

inline std::string Bytes(std::wstring_view text) {
  return Utf16ToCp1253(std::u16string(text.begin(), text.end()));
}

}  // namespace halyard
