// The parts of the fixture that ask the system itself.
#include <windows.h>

#include "spool_fixture.h"

namespace fs = std::filesystem;

namespace halyard::test {
namespace {

// A null module means the running program. A name that does not fit returns the buffer's full
// size, so the buffer doubles, 260 to 520 and on, until n is smaller.
fs::path ModuleFile(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) return fs::path(path.substr(0, n));
    path.resize(path.size() * 2);
  }
}

}  // namespace

bool IsMapped(const fs::path& file) {
  return GetModuleHandleW(file.wstring().c_str()) != nullptr;
}

fs::path FileOfEntry(const halyard::SpoolerLibrary& library) {
  HMODULE module = nullptr;
  // The flags make the second argument an address inside the module and leave its reference count
  // alone, so asking does not keep the library loaded.
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(library.Entry()), &module)) {
    return {};
  }
  return ModuleFile(module);
}

fs::path SpoolerBesideProgram() {
  return ModuleFile(nullptr).parent_path() / "corvapi.dll";
}

}  // namespace halyard::test
