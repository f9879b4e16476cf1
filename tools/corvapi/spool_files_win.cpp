#include "spool_files.h"

#include <windows.h>

#include <cstdlib>

namespace corvapi {
namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// A path in the ANSI code page as the wide functions take it beyond MAX_PATH: made absolute,
// backslashes only, and marked "\\?\" (or "\\?\UNC\" for a share).
std::wstring LongPath(const std::string& path) {
  const int n =
      MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
  for (wchar_t& c : wide) c = c == L'/' ? L'\\' : c;
  if (wide.starts_with(L"\\\\?\\")) return wide;
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string Ansi(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), n, nullptr, nullptr);
  text.pop_back();
  return text;
}

}  // namespace

// "corvapi" in the user's local application data, else in the temporary folder.
halyard::Result<std::string> DefaultSpoolRoot() {
  if (const char* dir = NonEmptyEnv("LOCALAPPDATA")) return std::string(dir) + "\\corvapi";
  if (const char* dir = NonEmptyEnv("TEMP")) return std::string(dir) + "\\corvapi";
  return std::string("C:\\corvapi");
}

bool MakeFolder(const std::string& path) {
  const std::wstring wide = LongPath(path);
  return CreateDirectoryW(wide.c_str(), nullptr) || IsFolder(wide);
}

// A drive ("C:") or a share cannot be made; only the folders below it must be.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find_first_of("\\/", 1); slash != std::string::npos;
       slash = path.find_first_of("\\/", slash + 1)) {
    MakeFolder(path.substr(0, slash));
  }
  return MakeFolder(path);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((LongPath(folder) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(Ansi(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

NewFile CreateNewFile(const std::string& path, std::string_view bytes) {
  const std::wstring wide = LongPath(path);
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFile::kTaken
                                                                       : NewFile::kFailed;
  }
  bool ok = true;
  while (ok && !bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    ok = WriteFile(file, bytes.data(), chunk, &written, nullptr) && written > 0;
    bytes.remove_prefix(written);
  }
  ok = CloseHandle(file) && ok;
  if (ok) return NewFile::kWritten;
  DeleteFileW(wide.c_str());
  return NewFile::kFailed;
}

bool RemoveFile(const std::string& path) {
  return DeleteFileW(LongPath(path).c_str()) != 0;
}

}  // namespace corvapi
