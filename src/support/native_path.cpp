#include "support/native_path.h"

#include "support/cp1253.h"

namespace halyard {

#ifdef _WIN32
std::string NativePath(std::string_view cp1253Path) { return std::string(cp1253Path); }
#else
std::string NativePath(std::string_view cp1253Path) { return cp1253ToUtf8(cp1253Path); }
#endif

}  // namespace halyard
