#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "output/document_file.h"
#include "output/folder_files.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/native_path.h"

namespace halyard {

struct FolderRef {
  int descriptor = -1;   // -1: the folder could not be opened
  int openError = 0;     // and why
  FileDescriptor owned;  // empty for the descriptor the run holds
};

namespace folder_files {
namespace {

constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any file the tester makes

// Whether the folder was removed since it was opened. The system refuses a file in it as "not
// permitted"; what the tester is told is what happened: the folder is not there.
bool FolderGone(const FolderRef& folder) {
  struct stat info {};
  return ::fstat(folder.descriptor, &info) == 0 && info.st_nlink == 0;
}

}  // namespace

std::shared_ptr<const FolderRef> Open(const std::string& prefix, int claimed) {
  auto ref = std::make_shared<FolderRef>();
  if (claimed >= 0) {
    ref->descriptor = claimed;
  } else {
    ref->owned = OpenFile(NativePath(prefix), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ref->descriptor = ref->owned.Get();
    ref->openError = errno;
  }
  return ref;
}

bool Opened(const FolderRef& folder) {
  return folder.descriptor >= 0;
}

FileDescriptor CreateUnnamed(const FolderRef& folder, bool& unsupported) {
#ifdef O_TMPFILE
  FileDescriptor file(RetryInterrupted(::openat, folder.descriptor, ".",
                                       O_WRONLY | O_TMPFILE | O_CLOEXEC, kNewFileMode));
  unsupported = !file && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
  return file;
#else
  unsupported = true;
  return {};
#endif
}

// Without the privilege to link a descriptor itself the system links the file through its
// entry in /proc.
bool NameUnnamed(int fd, const FolderRef& folder, const std::string& name) {
  if (::linkat(fd, "", folder.descriptor, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT) return false;
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, folder.descriptor, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

FileDescriptor CreateNamed(const FolderRef& folder, const std::string& name) {
  return FileDescriptor(
      RetryInterrupted(::openat, folder.descriptor, name.c_str(), kNewFileFlags, kNewFileMode));
}

bool ClosedToRename() {
  return false;
}

Outcome ReplaceWith(const FolderRef& folder, const std::string& from, const std::string& to) {
  if (::renameat(folder.descriptor, from.c_str(), folder.descriptor, to.c_str()) == 0) return {};
  return Failure{SystemErrorText(errno)};
}

void RemoveFile(const FolderRef& folder, const std::string& name) {
  ::unlinkat(folder.descriptor, name.c_str(), 0);
}

// A name of plain ASCII (every name the run forms) is used as it is, one with Greek letters in
// UTF-8.
std::string SystemName(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; })) {
    return std::string(name);
  }
  return Cp1253ToUtf8(name);
}

std::string CreateError(const FolderRef& folder, int error) {
  if (!Opened(folder)) return SystemErrorText(folder.openError);
  return SystemErrorText(FolderGone(folder) ? ENOENT : error);
}

int ProcessId() {
  return static_cast<int>(::getpid());
}

// A part file is seen by no one who did not look for it, and a killed process leaves it under
// its dot name: nothing to keep.
void Unfinished(const FolderRef&, const std::string&, int) {}
void Finished(const FolderRef&, const std::string&) {}

}  // namespace folder_files

// The files on their way have no name here: nothing to remove, and nothing a signal handler may
// not do.
void RemoveUnfinishedFiles() {}

}  // namespace halyard
