#pragma once
// Windows-1253 texts as the settings file keeps them: UTF-8 that a person can read, and that
// brings every byte back. The bytes the code page leaves undefined are kept as the private-use
// characters U+F780 to U+F7FF (U+F700 plus the byte).

#include <string>
#include <string_view>

namespace halyard {

std::string StoredText(std::string_view cp1253);
// The bytes back from the file's UTF-8. A character Windows-1253 cannot hold (typed into the
// file by hand) becomes '?'.
std::string TextFromStore(std::string_view utf8);

}  // namespace halyard
