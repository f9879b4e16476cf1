#pragma once
// Texts between the widgets (Unicode) and the core (Windows-1253 bytes).

#include <QString>

#include <string>
#include <string_view>

#include "support/cp1253.h"

namespace halyard {

// Both ways through UTF-16, the widgets' own form, without a UTF-8 text between.
inline QString Decode(std::string_view bytes) {
  return QString::fromStdU16String(Cp1253ToUtf16(bytes));
}
inline std::string Encode(const QString& text) {
  return Utf16ToCp1253(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())));
}

}  // namespace halyard
