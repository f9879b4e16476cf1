#pragma once

#include <string>

namespace halyard {

// The four-part file version stamped into a program file, as "1.4.0.0"; null names the running
// program. "Undefined" for a file without a version (or no file), followed by ", error " and a
// code when the version record cannot be read or is damaged, or by ", error: " and a message
// when an error is raised on the way. Never throws.
void FileVersionText(const char* fileName, std::string& text);

}  // namespace halyard
