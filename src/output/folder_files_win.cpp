#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>

#include "output/document_file.h"
#include "output/folder_files.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/native_path.h"

namespace halyard {

struct FolderRef {
  std::filesystem::path prefix;
};

namespace folder_files {
namespace {

// Created only when the name is free; no link is followed to make it.
constexpr int kNewFileFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;

std::filesystem::path InFolder(const FolderRef& folder, std::string_view name) {
  return std::filesystem::path(folder.prefix.native() + NativePath(name).native());
}

// The part files of this process that are not named yet, with the descriptor each is written
// through, for a program that ends at once (RemoveUnfinishedFiles).
std::mutex unfinishedLock;
std::map<std::wstring, int>& UnfinishedFiles() {
  static std::map<std::wstring, int> files;
  return files;
}

}  // namespace

std::shared_ptr<const FolderRef> Open(const std::string& prefix, int) {
  auto ref = std::make_shared<FolderRef>();
  ref->prefix = NativePath(prefix);
  return ref;
}

bool Opened(const FolderRef&) {
  return true;
}

FileDescriptor CreateUnnamed(const FolderRef&, bool& unsupported) {
  unsupported = true;
  return {};
}

bool NameUnnamed(int, const FolderRef&, const std::string&) {
  errno = ENOSYS;
  return false;
}

FileDescriptor CreateNamed(const FolderRef& folder, const std::string& name) {
  return OpenFile(InFolder(folder, name), kNewFileFlags, kNewFileMode);
}

// An open file cannot take another's name.
bool ClosedToRename() {
  return true;
}

Outcome ReplaceWith(const FolderRef& folder, const std::string& from, const std::string& to) {
  if (MoveFileExW(InFolder(folder, from).c_str(), InFolder(folder, to).c_str(),
                  MOVEFILE_REPLACE_EXISTING)) {
    return {};
  }
  return Failure{Utf8ToCp1253(std::system_category().message(static_cast<int>(GetLastError())))};
}

void RemoveFile(const FolderRef& folder, const std::string& name) {
  _wunlink(InFolder(folder, name).c_str());
}

// Names stay Windows-1253 bytes until InFolder converts them with the folder's path.
std::string SystemName(std::string_view name) {
  return std::string(name);
}

std::string CreateError(const FolderRef&, int error) {
  return SystemErrorText(error);
}

int ProcessId() {
  return _getpid();
}

void Unfinished(const FolderRef& folder, const std::string& part, int fd) {
  const std::lock_guard<std::mutex> hold(unfinishedLock);
  UnfinishedFiles()[InFolder(folder, part).native()] = fd;
}

void Finished(const FolderRef& folder, const std::string& part) {
  const std::lock_guard<std::mutex> hold(unfinishedLock);
  UnfinishedFiles().erase(InFolder(folder, part).native());
}

}  // namespace folder_files

// Each file is closed under the writer's feet, through the system's handle rather than the
// runtime's descriptor, whose lock the writer may hold, and then removed.
void RemoveUnfinishedFiles() {
  const std::lock_guard<std::mutex> hold(folder_files::unfinishedLock);
  for (const auto& [path, fd] : folder_files::UnfinishedFiles()) {
    if (fd >= 0) {
      const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    DeleteFileW(path.c_str());
  }
}

}  // namespace halyard
