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
#include <sys/uio.h>
#include <unistd.h>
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
