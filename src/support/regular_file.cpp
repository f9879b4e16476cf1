#include "support/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/errors.h"

#ifdef _WIN32
#include <io.h>
#endif

namespace halyard {
namespace {

#ifdef _WIN32
const char* KindOf(unsigned short mode) {
  if (mode & _S_IFDIR) return "a folder";
  if (mode & _S_IFCHR) return "a device";
  if (mode & _S_IFIFO) return "a FIFO";
  return (mode & _S_IFREG) ? nullptr : "no file";
}
#else
const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no file";
}
#endif

}  // namespace

OpenedFile OpenRegularFile(const std::filesystem::path& path) {
  OpenedFile opened;
#ifdef _WIN32
  // A folder does not open here: asked about first.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    opened.notAFile = "a folder";
    return opened;
  }
  FileDescriptor file = OpenFile(path, _O_RDONLY | _O_BINARY);
  struct _stat64 info {};
  if (file && _fstat64(file.Get(), &info) != 0) file = FileDescriptor();
#else
  // Without waiting: a FIFO opens at once, and is refused once it is seen to be one.
  FileDescriptor file = OpenFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info {};
  if (file && ::fstat(file.Get(), &info) != 0) file = FileDescriptor();
#endif
  if (!file) {
    opened.error = errno;
    return opened;
  }
  opened.notAFile = KindOf(info.st_mode);
  if (opened.notAFile) return opened;
#ifndef _WIN32
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    opened.error = errno;
    return opened;
  }
#endif
  opened.file = std::move(file);
  return opened;
}

std::string NotOpenedReason(const OpenedFile& opened) {
  if (opened.notAFile) return std::string("is ") + opened.notAFile + ", not a file";
  // Nothing there is said in the system's words alone: "No such file or directory".
  if (opened.error == ENOENT) return SystemErrorText(opened.error);
  return "cannot be read: " + SystemErrorText(opened.error);
}

}  // namespace halyard
