// Loads the library named on the command line as a run would and prints "loaded <file>" with
// the file the entry point came from, or the failure message. Exit status 0 when loaded.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/library/spooler_loader.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto library = halyard::MakeSpoolerLoader(argv[1])->Load();
  if (!library.Ok()) {
    std::printf("%s\n", library.Message().c_str());
    return 1;
  }
  Dl_info info{};
  const bool known = ::dladdr(reinterpret_cast<void*>((*library)->Entry()), &info) != 0;
  std::printf("loaded %s\n", known && info.dli_fname ? info.dli_fname : "?");
  return 0;
}
