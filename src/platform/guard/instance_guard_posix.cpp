#include "platform/guard/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/cp1253.h"
#include "support/errors.h"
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

// The folder of the guard's files: the runtime folder, else "halyard" in the cache folder, else
// halyard-<uid> in the temporary folder, which must be this user's alone.
Result<std::string> PresenceFolder() {
  if (std::string runtime = UserRuntimeFolder(); !runtime.empty()) return runtime;
  const std::string cache = UserCacheFolder();
  return FirstPrivateFolder(
      {cache.empty() ? cache : cache + "/halyard", SharedTmpFolder("halyard")});
}

// A failure of the guard: the errno of the failing step and what the tester is told.
struct GuardFailure {
  int error;
  std::string reason;
};

// The file's name in a message, which is Windows-1253.
std::string Named(const std::string& path) {
  return Utf8ToCp1253(path);
}

GuardFailure SystemFailure(const std::string& path) {
  const int error = errno;
  return {error, Named(path) + ": " + SystemErrorText(error)};
}

// Opens (creating) one of the guard's files; empty when it cannot, or when the file found there
// is not a plain file of this user, with the failure in `failure`.
FileDescriptor OpenOwnFile(const std::string& path, GuardFailure& failure) {
  FileDescriptor file = OpenFile(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  struct stat st {};
  if (!file || ::fstat(file.Get(), &st) != 0) {
    failure = SystemFailure(path);
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    failure = {EINVAL, Named(path) + ": not a plain file"};
    return {};
  }
  if (st.st_uid != ::geteuid()) {
    failure = {EPERM, Named(path) + ": it belongs to user " + std::to_string(st.st_uid)};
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

Result<std::string> InstancePresencePath(const std::string& name) {
  Result<std::string> folder = PresenceFolder();
  if (!folder.Ok()) return folder;
  return *folder + "/halyard-" + FileName(name);
}

std::unique_ptr<InstanceGuard> InstanceGuard::Acquire(const std::string& name) {
  auto failed = [](GuardFailure failure) {
    return std::unique_ptr<InstanceGuard>(new InstanceGuard(
        State::kFailed, static_cast<std::uint32_t>(failure.error), -1, std::move(failure.reason)));
  };
  const Result<std::string> presencePath = InstancePresencePath(name);
  if (!presencePath.Ok()) return failed({errno, presencePath.Message()});

  GuardFailure failure{};
  const std::string gatePath = *presencePath + ".gate";
  const FileDescriptor gate = OpenOwnFile(gatePath, failure);
  if (!gate) return failed(failure);
  if (Lock(gate, LOCK_EX) != 0) return failed(SystemFailure(gatePath));

  // Only the holder of the gate gets here, so no other copy decides between the two locks.
  FileDescriptor presence = OpenOwnFile(*presencePath, failure);
  if (!presence) return failed(failure);
  State state = State::kFirst;
  std::uint32_t code = 0;
  if (Lock(presence, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return failed(SystemFailure(*presencePath));
    state = State::kAlreadyRunning;
    code = EEXIST;
  }
  if (Lock(presence, LOCK_SH) != 0) return failed(SystemFailure(*presencePath));
  return std::unique_ptr<InstanceGuard>(new InstanceGuard(state, code, presence.Release(), {}));
}

InstanceGuard::~InstanceGuard() {
  if (held_ >= 0) ::close(static_cast<int>(held_));
}

}  // namespace halyard
