#include "arguments.h"

namespace halyard::cli {

// The desktops we run on pass UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareConsole() {}

}  // namespace halyard::cli
