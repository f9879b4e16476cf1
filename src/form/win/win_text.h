#pragma once
// Texts of the native controls, in UTF-16; support/wide_text.h takes them to and from the form
// seam's Windows-1253 bytes.

#include <windows.h>

#include <string>
#include <string_view>

#include "support/wide_text.h"

namespace halyard {

// A window's own text: an edit box's content, a caption.
inline std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace halyard
