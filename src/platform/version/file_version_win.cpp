#include "platform/version/file_version.h"

#include <windows.h>

#include <exception>
#include <vector>

#include "support/errors.h"
#include "support/os.h"

namespace halyard {
namespace {

std::string ErrorSuffix(DWORD code) {
  return ", error " + ErrorCodeText(code);
}

}  // namespace

void FileVersionText(const char* fileName, std::string& text) {
  const std::string file = fileName ? std::string(fileName) : ProgramPath();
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
