#pragma once

#include <string>
#include <string_view>

namespace halyard {

// A path typed on the form (Windows-1253 bytes) in the encoding the file system takes: UTF-8
// here, the bytes as they are where the system's code page is the Greek one.
std::string NativePath(std::string_view cp1253Path);

}  // namespace halyard
