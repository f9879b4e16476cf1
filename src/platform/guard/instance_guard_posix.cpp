#include "platform/guard/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/os.h"

namespace halyard {
namespace {

// The name as a file name: letters, digits, '-', '_' and '.' as they are, every other byte as
// %XX, so different names never share a file.
std::string FileName(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '_' || (b == '.' && !out.empty())) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

// The runtime folder when it is usable: absolute, a folder, and this user's own.
const char* RuntimeFolder() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (!folder || folder[0] != '/') return nullptr;
  struct stat st {};
  if (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return nullptr;
  return folder;
}

// Opens (creating) one of the guard's files; empty with errno set when it cannot, or when the
// file found there is not a plain file of this user.
FileDescriptor OpenOwnFile(const std::string& path) {
  FileDescriptor file = OpenFile(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (!file) return file;
  struct stat st {};
  int error = 0;
  if (::fstat(file.Get(), &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = EINVAL;
  else if (st.st_uid != ::geteuid())
    error = EPERM;
  if (error != 0) {
    errno = error;
    return {};
  }
  // Keeps a periodic clean-up of the runtime folder from removing it under a running copy.
  ::fchmod(file.Get(), S_ISVTX | S_IRUSR | S_IWUSR);
  return file;
}

int Lock(const FileDescriptor& file, int operation) {
  return RetryInterrupted(::flock, file.Get(), operation);
}

}  // namespace

std::string InstancePresencePath(const std::string& name) {
  if (const char* folder = RuntimeFolder())
    return std::string(folder) + "/halyard-" + FileName(name);
  return "/tmp/halyard-" + std::to_string(::geteuid()) + "-" + FileName(name);
}

std::unique_ptr<InstanceGuard> InstanceGuard::Acquire(const std::string& name) {
  auto failed = [](int error) {
    return std::unique_ptr<InstanceGuard>(
        new InstanceGuard(State::kFailed, static_cast<std::uint32_t>(error), -1));
  };
  const std::string presencePath = InstancePresencePath(name);

  const FileDescriptor gate = OpenOwnFile(presencePath + ".gate");
  if (!gate || Lock(gate, LOCK_EX) != 0) return failed(errno);

  // Only the holder of the gate gets here, so no other copy decides between the two locks.
  FileDescriptor presence = OpenOwnFile(presencePath);
  if (!presence) return failed(errno);
  State state = State::kFirst;
  std::uint32_t code = 0;
  if (Lock(presence, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return failed(errno);
    state = State::kAlreadyRunning;
    code = EEXIST;
  }
  if (Lock(presence, LOCK_SH) != 0) return failed(errno);
  return std::unique_ptr<InstanceGuard>(new InstanceGuard(state, code, presence.Release()));
}

InstanceGuard::~InstanceGuard() {
  if (held_ >= 0) ::close(static_cast<int>(held_));
}

}  // namespace halyard
