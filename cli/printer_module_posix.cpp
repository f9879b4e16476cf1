// Opening the printer channel's module, from the program's own folder only: beside the program
// in the build tree, in its private library folder when installed.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "printer_module.h"
#include "support/os.h"

namespace halyard::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleFile = HALYARD_PRINTER_MODULE_FILE;
// The installed module's folder, relative to the installed program's.
constexpr const char* kInstalledFolder = HALYARD_PRINTER_MODULE_FOLDER;

// The dynamic loader's account of its last failure.
std::string LoaderError() {
  const char* text = ::dlerror();
  return text ? text : "the dynamic loader tells no reason";
}

}  // namespace

Result<std::unique_ptr<PrinterChannel>> MakePrinterChannel() {
  const std::string programFolder = ProgramFolder();
  if (programFolder.empty()) {
    return Failure{std::string("The printer channel's module ") + kModuleFile +
                   " cannot be looked for: the system does not tell the folder of halyard-cli"};
  }
  const fs::path beside = fs::path(programFolder) / kModuleFile;
  const fs::path installed =
      (fs::path(programFolder) / kInstalledFolder / kModuleFile).lexically_normal();
  fs::path file;
  for (const fs::path& candidate : {beside, installed}) {
    if (::access(candidate.c_str(), F_OK) == 0) {
      file = candidate;
      break;
    }
  }
  if (file.empty()) {
    return Failure{std::string("The printer channel's module ") + kModuleFile +
                   " is missing: it is installed with halyard-cli, but is neither in " +
                   programFolder + " nor in " + installed.parent_path().string()};
  }
  // Never closed: the channel's code is the module's, and Qt's libraries are not made to be
  // unloaded from a running program.
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    return Failure{std::string("The printer channel's module cannot be loaded: ") + LoaderError()};
  }
  const auto entry = reinterpret_cast<PrinterModuleEntry>(::dlsym(module, kPrinterModuleEntry));
  if (!entry) {
    return Failure{"The printer channel's module " + file.string() +
                   " is not halyard-cli's: " + LoaderError()};
  }
  return std::unique_ptr<PrinterChannel>(entry());
}

}  // namespace halyard::cli
