#pragma once
// Texts between the widgets (Unicode) and the core (Windows-1253 bytes).

#include <QString>

#include <string>
#include <string_view>

#include "support/cp1253.h"

namespace halyard {

inline QString Decode(std::string_view bytes) {
  return QString::fromStdString(Cp1253ToUtf8(bytes));
}
inline std::string Encode(const QString& text) {
  return Utf8ToCp1253(text.toStdString());
}

}  // namespace halyard
