#include "platform/version/file_version.h"

#include <windows.h>

#include <exception>
#include <vector>

#include "support/errors.h"

namespace halyard {
namespace {

// The running program's own file.
std::string ProgramFile() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) return path.substr(0, n);
    path.resize(path.size() * 2);
  }
}

std::string ErrorSuffix(DWORD code) {
  return ", error " + ErrorCodeText(code);
}

}  // namespace

void FileVersionText(const char* fileName, std::string& text) {
  const std::string file = fileName ? std::string(fileName) : ProgramFile();
  text = "Undefined";
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
  if (size == 0) return;
  try {
    std::vector<unsigned char> buffer(size);
    if (!GetFileVersionInfoA(file.c_str(), handle, size, buffer.data())) {
      text += ErrorSuffix(GetLastError());
      return;
    }
    void* block = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(buffer.data(), "\\", &block, &length) || !block ||
        length < sizeof(VS_FIXEDFILEINFO)) {
      text += ErrorSuffix(GetLastError());
      return;
    }
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(block);
    text = std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionLS));
  } catch (const std::exception& error) {
    text += ", error: ";
    text += error.what();
  }
}

}  // namespace halyard
