#pragma once

#include <string>

namespace halyard {

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace halyard
