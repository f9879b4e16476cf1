// The parts of the fixture that ask the system itself.
#include <dlfcn.h>

#include <fstream>

#include "support/os.h"
#include "spool_fixture.h"

namespace fs = std::filesystem;

namespace halyard::test {

bool IsMapped(const fs::path& file) {
  // The maps file lists resolved paths, so links are resolved first; canonical throws when the
  // file does not exist.
  const std::string wanted = fs::canonical(file).string();
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    // The path ends a maps line and starts at its first slash; comparing through the line's end
    // keeps "libx.so" from matching "libx.so.1".
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos && line.compare(slash, std::string::npos, wanted) == 0)
      return true;
  }
  return false;
}

fs::path FileOfEntry(const halyard::SpoolerLibrary& library) {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(library.Entry()), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

fs::path SpoolerBesideProgram() {
  return fs::path(ProgramFolder()) / "libcorvapi.so";
}

}  // namespace halyard::test
