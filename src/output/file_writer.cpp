#include "output/file_writer.h"

#include "support/native_path.h"
#include "support/errors.h"

#include <cerrno>
#include <algorithm>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace halyard {
namespace {

Delivery Fail(const char* what, const std::string& target, int error) {
  return Delivery::Failed(std::string(what) + " \"" + target + "\": " + SystemErrorText(error));
}

#ifdef _WIN32
int OpenForWriting(const std::filesystem::path& target) {
  return _wopen(target.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int CloseFile(int fd) {
  return _close(fd);
}

// Writes all pieces; returns 0 or the error number.
int WriteAll(int fd, std::span<const std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      const unsigned chunk =
          piece.size() > 0x40000000u ? 0x40000000u : static_cast<unsigned>(piece.size());
      const int n = _write(fd, piece.data(), chunk);
      if (n < 0) return errno;
      if (n == 0) return ENOSPC;
      piece.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  return 0;
}
#else
int OpenForWriting(const std::filesystem::path& target) {
  int fd;
  do {
    fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
int CloseFile(int fd) {
  return ::close(fd);
}

// Gathers all pieces into as few system calls as it can, going on after short writes.
int WriteAll(int fd, std::span<const std::string_view> pieces) {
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
    const ssize_t n = ::writev(fd, pending + first, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    auto left = static_cast<std::size_t>(n);
    while (left > 0 && left >= pending[first].iov_len) left -= pending[first++].iov_len;
    if (left > 0) {
      pending[first].iov_base = static_cast<char*>(pending[first].iov_base) + left;
      pending[first].iov_len -= left;
    }
  }
  return 0;
}
#endif

}  // namespace

Delivery WriteFileWhole(const std::string& target, std::span<const std::string_view> pieces) {
  const std::filesystem::path path = NativePath(target);
  const int fd = OpenForWriting(path);
  if (fd < 0) return Fail("Cannot create file", target, errno);
  const int writeError = WriteAll(fd, pieces);
  const int closeError = CloseFile(fd) != 0 ? errno : 0;
  if (writeError != 0) return Fail("Error writing", target, writeError);
  if (closeError != 0) return Fail("Error closing", target, closeError);
  Delivery done;
  for (std::string_view piece : pieces) done.bytes += piece.size();
  return done;
}

}  // namespace halyard
