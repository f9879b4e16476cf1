#include "platform/library/spooler_loader.h"

#include <windows.h>

#include "support/errors.h"
#include "support/os.h"

namespace halyard {
namespace {

constexpr const char* kEntryName = "_maicomm4";

// The program's own folder and the system folder, for the library and for what it needs in
// turn; never the current folder nor PATH.
constexpr DWORD kSafeSearch = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

class WinSpoolerLibrary final : public SpoolerLibrary {
 public:
  WinSpoolerLibrary(HMODULE module, Maicomm4Fn entry) : module_(module), entry_(entry) {}
  ~WinSpoolerLibrary() override { FreeLibrary(module_); }
  WinSpoolerLibrary(const WinSpoolerLibrary&) = delete;
  WinSpoolerLibrary& operator=(const WinSpoolerLibrary&) = delete;

  Maicomm4Fn Entry() const override { return entry_; }

 private:
  HMODULE module_;
  Maicomm4Fn entry_;
};

bool IsAbsolute(const std::string& file) {
  return (file.size() > 2 && file[1] == ':' && (file[2] == '\\' || file[2] == '/')) ||
         (file.size() > 1 && (file[0] == '\\' || file[0] == '/') &&
          (file[1] == '\\' || file[1] == '/'));
}

// `file` in the running program's folder; as it stands when that folder is not known.
std::string BesideProgram(const std::string& file) {
  std::string folder = ProgramFolder();
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + file;
}

class WinSpoolerLoader final : public SpoolerLoader {
 public:
  explicit WinSpoolerLoader(std::string libraryFile) : file_(std::move(libraryFile)) {}

  Result<std::unique_ptr<SpoolerLibrary>> Load() override {
    const HMODULE module = Open();
    if (!module) {
      const DWORD code = GetLastError();
      return Failure{"LoadLibrary error " + ErrorCodeText(code)};
    }
    const FARPROC symbol = GetProcAddress(module, kEntryName);
    if (!symbol) {
      const DWORD code = GetLastError();
      FreeLibrary(module);
      return Failure{"GetProcAddress error " + ErrorCodeText(code)};
    }
    // FARPROC stands for any exported function; the library's own type goes through void (*)().
    const auto entry = reinterpret_cast<Maicomm4Fn>(reinterpret_cast<void (*)()>(symbol));
    return std::make_unique<WinSpoolerLibrary>(module, entry);
  }

 private:
  HMODULE Open() const {
    if (file_.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    // A bare name: the safe search. A path: that file, its own folder searched for what it
    // needs; a relative one taken from the program's folder, never from the current one.
    if (file_.find_first_of("\\/:") == std::string::npos) {
      return LoadLibraryExA(file_.c_str(), nullptr, kSafeSearch);
    }
    std::string path = IsAbsolute(file_) ? file_ : BesideProgram(file_);
    for (char& c : path) c = c == '/' ? '\\' : c;
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | kSafeSearch);
  }

  std::string file_;
};

}  // namespace

std::unique_ptr<SpoolerLoader> MakeSpoolerLoader(std::string libraryFile) {
  return std::make_unique<WinSpoolerLoader>(std::move(libraryFile));
}

}  // namespace halyard
