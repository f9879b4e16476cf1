#include "platform/settings/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "support/errors.h"

namespace halyard::settings_file {
namespace {

std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int OpenLockFile(const std::string& path, bool mayCreate) {
  const std::string lockPath = path + ".lock";
  int fd = -1;
  if (mayCreate) fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  return fd;
}

int FlockRetrying(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

Contents Read(const std::string& path) {
  Contents contents;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe never stalls it
  if (fd < 0) {
    contents.status = errno == ENOENT ? Status::kMissing : Status::kUnreadable;
    return contents;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    contents.status = Status::kUnreadable;
    return contents;
  }
  std::string bytes;
  std::vector<char> chunk(8192);
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      contents.status = Status::kUnreadable;  // a folder in its place, an I/O error
      return contents;
    }
    if (n == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);

  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
    contents.status = Status::kRead;  // nothing written yet (or lost before it reached the disk)
    contents.document = json::Value::Object();
    return contents;
  }
  auto document = json::Parse(bytes);
  if (!document || !document->IsObject()) {
    contents.status = Status::kCorrupt;
    return contents;
  }
  contents.status = Status::kRead;
  contents.document = std::move(*document);
  return contents;
}

void Replace(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw HalyardError(SystemErrorText(errno));
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  const bool closed = ::close(fd) == 0;
  if (written && !closed) error = errno;
  if (written && closed && ::rename(temp.c_str(), path.c_str()) == 0) return;
  if (written && closed) error = errno;
  ::unlink(temp.c_str());
  throw HalyardError(SystemErrorText(error));
}

void RemoveLeftTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code error;
  for (fs::directory_iterator it(file.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), ignored);
  }
}

void SyncFolder(const std::string& path) {
  const int fd = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool SetAside(const std::string& path) {
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = path + ".corrupt-" + std::to_string(n);
    if (Exists(aside)) continue;
    return ::rename(path.c_str(), aside.c_str()) == 0;
  }
  return false;
}

bool IsReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool MakeParentFolders(const std::string& path) {
  const std::string folder = ParentOf(path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (folder != ParentOf(folder) && !MakeParentFolders(folder)) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

Lock::Lock(const std::string& path, Mode mode) {
  const int fd = OpenLockFile(path, true);
  if (fd < 0) return;
  if (FlockRetrying(fd, mode == Mode::kExclusive ? LOCK_EX : LOCK_SH) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

Lock Lock::TryExclusive(const std::string& path) {
  Lock lock;
  const int fd = OpenLockFile(path, true);
  if (fd < 0) return lock;
  if (FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return lock;
  }
  lock.fd_ = fd;
  return lock;
}

Lock::Lock(Lock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

Lock::~Lock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace halyard::settings_file
