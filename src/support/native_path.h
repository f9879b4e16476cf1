#pragma once

#include <filesystem>
#include <string_view>

namespace halyard {

// A path typed on the form (Windows-1253 bytes) as the file system names it: UTF-8 bytes here,
// UTF-16 on Windows, so a Greek folder name is the same folder whatever the system's code page.
std::filesystem::path NativePath(std::string_view cp1253Path);

}  // namespace halyard
