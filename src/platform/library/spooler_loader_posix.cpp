#include "platform/library/spooler_loader.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/library/library_search.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/os.h"

namespace halyard {
namespace {

constexpr const char* kEntryName = "_maicomm4";

class DlSpoolerLibrary final : public SpoolerLibrary {
 public:
  DlSpoolerLibrary(void* handle, Maicomm4Fn entry) : handle_(handle), entry_(entry) {}
  ~DlSpoolerLibrary() override { ::dlclose(handle_); }
  DlSpoolerLibrary(const DlSpoolerLibrary&) = delete;
  DlSpoolerLibrary& operator=(const DlSpoolerLibrary&) = delete;

  Maicomm4Fn Entry() const override { return entry_; }

 private:
  void* handle_;
  Maicomm4Fn entry_;
};

// "LoadLibrary error 0: <the system's own words>"; the words come in the locale's encoding
// (UTF-8) and go to the form in its own.
std::string Failure(const char* what, int code, const std::string& explanation) {
  return std::string(what) + ErrorCodeText(static_cast<std::uint32_t>(code)) + ": " +
         Utf8ToCp1253(explanation);
}

// The dynamic loader's explanation of its last failure, or the system's for the code.
std::string LoaderText(int code) {
  const char* text = ::dlerror();
  return text ? std::string(text) : std::string(std::strerror(code));
}

class DlSpoolerLoader final : public SpoolerLoader {
 public:
  explicit DlSpoolerLoader(std::string libraryFile) : file_(std::move(libraryFile)) {}

  Result<std::unique_ptr<SpoolerLibrary>> Load() override {
    std::string message;
    void* handle = Open(message);
    if (!handle) return halyard::Failure{std::move(message)};

    ::dlerror();
    errno = 0;
    void* symbol = ::dlsym(handle, kEntryName);
    if (!symbol) {
      const int code = errno;
      message = Failure("GetProcAddress error ", code, LoaderText(code));
      ::dlclose(handle);
      return halyard::Failure{std::move(message)};
    }
    return std::make_unique<DlSpoolerLibrary>(handle, reinterpret_cast<Maicomm4Fn>(symbol));
  }

 private:
  void* Open(std::string& message) const {
    const std::optional<LibraryCandidate> candidate = LibraryToOpen(file_, ProgramFolder());
    if (!candidate) {
      message = Failure("LoadLibrary error ", ENOENT, file_ + ": " + std::strerror(ENOENT));
      return nullptr;
    }
    if (candidate->systemSearch) return SystemSearch(message);
    // A file beside the program is the one meant, even when it will not load.
    return OpenFile(candidate->file, message);
  }

  // The dynamic loader's own search, unless a stray or relative entry of LD_LIBRARY_PATH would
  // let it take the library from the current folder: then only the absolute entries are tried.
  void* SystemSearch(std::string& message) const {
    const char* env = std::getenv("LD_LIBRARY_PATH");
    const std::string searchPath = env ? env : "";
    if (!RelativeFinds(searchPath, file_).empty()) {
      const std::vector<std::string> safe = AbsoluteFinds(searchPath, file_);
      if (!safe.empty()) return OpenFile(safe.front(), message);
      message = Failure("LoadLibrary error ", ENOENT,
                        file_ +
                            ": found only through a folder relative to the current one "
                            "(LD_LIBRARY_PATH); not loaded");
      return nullptr;
    }
    return OpenFile(file_, message);
  }

  static void* OpenFile(const std::string& file, std::string& message) {
    ::dlerror();
    errno = 0;
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const int code = errno;
      message = Failure("LoadLibrary error ", code, LoaderText(code));
    }
    return handle;
  }

  std::string file_;
};

}  // namespace

std::unique_ptr<SpoolerLoader> MakeSpoolerLoader(std::string libraryFile) {
  return std::make_unique<DlSpoolerLoader>(std::move(libraryFile));
}

}  // namespace halyard
