#include "support/os.h"

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/cp1253.h"
#include "support/errors.h"
#endif

namespace halyard {
namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";

int CloseNow(int fd) {
  return _close(fd);
}

// The runtime's calls take an unsigned count; a gigabyte at a time stays well inside it.
constexpr std::size_t kMostAtOnce = 0x40000000u;

int ReadSome(int fd, char* buffer, std::size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, kMostAtOnce)));
}
#else
constexpr const char* kSeparators = "/";

int CloseNow(int fd) {
  return ::close(fd);
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
#endif

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    const int error = errno;
    Close();
    errno = error;
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  const int error = errno;
  Close();
  errno = error;
}

int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  return CloseNow(Release()) == 0;
}

FileDescriptor OpenFile(const std::filesystem::path& path, int flags, int mode) {
#ifdef _WIN32
  return FileDescriptor(_wopen(path.c_str(), flags, mode));
#else
  return FileDescriptor(RetryInterrupted(::open, path.c_str(), flags, static_cast<mode_t>(mode)));
#endif
}

#ifdef _WIN32
bool WriteAll(int fd, std::span<const std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      const auto chunk = static_cast<unsigned>(std::min<std::size_t>(piece.size(), kMostAtOnce));
      const int n = _write(fd, piece.data(), chunk);
      if (n < 0) return false;
      if (n == 0) {
        errno = ENOSPC;
        return false;
      }
      piece.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  return true;
}
#else
bool WriteAll(int fd, std::span<const std::string_view> pieces) {
  constexpr std::size_t kInline = 32;  // a batch of a few documents needs no allocation
  iovec inlineVectors[kInline];
  std::vector<iovec> heapVectors;
  iovec* pending = inlineVectors;
  if (pieces.size() > kInline) {
    heapVectors.resize(pieces.size());
    pending = heapVectors.data();
  }
  std::size_t count = 0;
  for (std::string_view piece : pieces) {
    if (!piece.empty()) pending[count++] = {const_cast<char*>(piece.data()), piece.size()};
  }
  std::size_t first = 0;
  while (first < count) {
    const int chunk = static_cast<int>(std::min<std::size_t>(count - first, IOV_MAX));
    const ssize_t n = RetryInterrupted(::writev, fd, pending + first, chunk);
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    auto left = static_cast<std::size_t>(n);
    while (left > 0 && left >= pending[first].iov_len) left -= pending[first++].iov_len;
    if (left > 0) {
      pending[first].iov_base = static_cast<char*>(pending[first].iov_base) + left;
      pending[first].iov_len -= left;
    }
  }
  return true;
}
#endif

bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, std::span<const std::string_view>(&bytes, 1));
}

bool ReadAll(int fd, std::string& bytes) {
  // A file whose size is known is read into room of that size and a byte more, where the end
  // shows; room made ready is filled with zeros first, which for a small file would cost more
  // than reading it.
  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t room = kChunk;
#ifdef _WIN32
  struct _stat64 info {};
  if (_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFREG) && info.st_size > 0) {
#else
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
#endif
    room = static_cast<std::size_t>(info.st_size) + 1;
  }
  std::size_t filled = bytes.size();
  bytes.resize(filled + room);
  for (;;) {
    if (filled == bytes.size()) bytes.resize(filled + kChunk);
    const auto n = RetryInterrupted(ReadSome, fd, bytes.data() + filled, bytes.size() - filled);
    if (n <= 0) {
      bytes.resize(filled);
      return n == 0;
    }
    filled += static_cast<std::size_t>(n);
  }
}

#ifndef _WIN32
bool ReadExactlyAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = RetryInterrupted(::pread, fd, out, size, static_cast<off_t>(offset));
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    out += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}
#endif

#ifndef _WIN32
namespace {

// A failure that names the folder, with errno set to `error`; Windows-1253, as every message.
Failure FolderFailure(const std::string& path, int error, const std::string& why) {
  Failure failure{Utf8ToCp1253(path) + ": " + why};
  errno = error;
  return failure;
}

Failure NotPrivate(const std::string& path, int error, const std::string& why) {
  return FolderFailure(path, error, "not a folder of this user's alone: " + why);
}

// Creates the folder and the missing ones above it, each 0700; false with errno set when one
// cannot be made. One that is there already is left as it is.
bool MakeFolders(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno == EEXIST) return true;  // whatever it is, the check tells
  if (errno != ENOENT) return false;
  const std::string parent = ParentFolder(path);
  if (parent == path || parent == "." || !MakeFolders(parent)) return false;
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// MakeFolders, failed with the folder and the system's reason.
Outcome CreateFolders(const std::string& path) {
  if (MakeFolders(path)) return {};
  const int error = errno;
  return FolderFailure(path, error, "cannot be created: " + SystemErrorText(error));
}

// An absolute path from the environment; null for an unset, empty or relative one.
const char* AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

// An XDG base folder: the variable when it is absolute, else `inHome` in the home.
std::string BaseFolder(const char* variable, const char* inHome) {
  if (const char* folder = AbsoluteVariable(variable)) return folder;
  const std::string home = UserHomeFolder();
  return home.empty() ? std::string() : home + (home.back() == '/' ? "" : "/") + inHome;
}

}  // namespace

Outcome CheckPrivateFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    const int error = errno;
    return FolderFailure(path, error, SystemErrorText(error));
  }
  if (S_ISLNK(st.st_mode)) return NotPrivate(path, ELOOP, "it is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return NotPrivate(path, ENOTDIR, "it is not a folder");
  if (st.st_uid != ::geteuid()) {
    return NotPrivate(path, EPERM, "it belongs to user " + std::to_string(st.st_uid));
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return NotPrivate(path, EPERM, std::string("others may write in it (mode ") + mode + ")");
  }
  return {};
}

Outcome MakePrivateFolder(const std::string& path) {
  const Outcome made = CreateFolders(path);
  return made.Ok() ? CheckPrivateFolder(path) : made;
}

Result<std::string> FirstPrivateFolder(std::initializer_list<std::string> folders) {
  Outcome last = Failure{"no folder of this user's can be had"};
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    last = CreateFolders(folder);
    if (!last.Ok()) continue;
    const Outcome checked = CheckPrivateFolder(folder);
    if (!checked.Ok()) return Result<std::string>(checked);
    return folder;
  }
  return Result<std::string>(last);
}

std::string UserRuntimeFolder() {
  const char* folder = AbsoluteVariable("XDG_RUNTIME_DIR");
  if (!folder || !CheckPrivateFolder(folder).Ok()) return {};
  return folder;
}

std::string UserHomeFolder() {
  if (const char* home = AbsoluteVariable("HOME")) return home;
  const passwd* account = ::getpwuid(::geteuid());
  if (account && account->pw_dir && account->pw_dir[0] == '/') return account->pw_dir;
  return {};
}

std::string UserCacheFolder() {
  return BaseFolder("XDG_CACHE_HOME", ".cache");
}

std::string UserConfigFolder() {
  return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string SharedTmpFolder(const std::string& stem) {
  const char* tmp = AbsoluteVariable("TMPDIR");
  std::string folder = tmp ? tmp : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder + stem + "-" + std::to_string(::geteuid());
}
#endif

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return ".";
#ifdef _WIN32
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);  // "C:\" keeps its separator too
#endif
  if (slash == 0) return path.substr(0, 1);  // the root keeps its separator
  return path.substr(0, slash);
}

#ifdef _WIN32
std::string ProgramPath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: the name did not fit
  }
}
#else
std::string ProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(kProgramLink, path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);  // cut short: the name did not fit
  }
}
#endif

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  if (path.find_first_of(kSeparators) == std::string::npos) return {};
  return ParentFolder(path);
}

}  // namespace halyard
