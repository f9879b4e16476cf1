#include "platform/library/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "support/os.h"

namespace halyard {
namespace {

namespace fs = std::filesystem;

// The dynamic loader's account of its last failure.
std::string LoaderError() {
  const char* text = ::dlerror();
  return text ? text : "the dynamic loader tells no reason";
}

}  // namespace

Result<void*> OpenProgramModule(const ProgramModule& module) {
  const std::string programFolder = ProgramFolder();
  if (programFolder.empty()) {
    return Failure{module.subject + " " + module.file + " cannot be looked for: the system " +
                   "does not tell the folder of " + module.program};
  }
  const fs::path beside = fs::path(programFolder) / module.file;
  const fs::path installed =
      (fs::path(programFolder) / module.installedFolder / module.file).lexically_normal();
  fs::path file;
  for (const fs::path& candidate : {beside, installed}) {
    if (::access(candidate.c_str(), F_OK) == 0) {
      file = candidate;
      break;
    }
  }
  if (file.empty()) {
    return Failure{module.subject + " " + module.file + " is missing: it is installed with " +
                   module.program + ", but is neither in " + programFolder + " nor in " +
                   installed.parent_path().string()};
  }
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return Failure{module.subject + " cannot be loaded: " + LoaderError()};
  void* entry = ::dlsym(handle, module.entry.c_str());
  if (!entry) {
    return Failure{module.subject + " " + file.string() + " is not " + module.program +
                   "'s: " + LoaderError()};
  }
  return entry;
}

}  // namespace halyard
