/*
 * Reads and replaces the settings file through POSIX calls, reporting failures by status, errno or
 * HalyardError. Read sorts what it finds into a Status, and Replace swaps in a finished temporary
 * file by renaming it. Because that rename gives the path a new file each time, the lock lies on a
 * separate file beside it. The functions do not take the lock themselves: callers hold a Lock
 * around them. As errno is overwritten easily, it is saved before any cleanup or message building.
 */
#include "platform/settings/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "support/cp1253.h"
#include "support/errors.h"
#include "support/os.h"

namespace halyard::settings_file {
namespace {

constexpr int kMaxDepth = 64;

// The whole of a regular file; false when it is something else (a folder, a pipe: errno 0) or
// cannot be read.
bool ReadRegularFile(int fd, std::string& bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    // Zero marks a refusal that is not a system error; Read then gives its own reason in place of
    // the system's.
    errno = 0;
    return false;
  }
  return ReadAll(fd, bytes);
}

// False with errno set, `failed` the folder that could not be made.
bool MakeParentFolders(const std::string& path, std::string& failed) {
  const std::string folder = ParentFolder(path);
  struct stat st {};
  failed = folder;
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  // Works upwards until a folder exists, then creates downwards: for /a/b/c.json with only /
  // present, /a is made before /a/b. The comparison stops the climb at a folder that is its own
  // parent.
  if (folder != ParentFolder(folder) && !MakeParentFolders(folder, failed)) return false;
  failed = folder;
  // EEXIST counts as success because another copy may have made the folder since the stat above.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The lock file, opened for reading only when it cannot be created, and locked; empty with
// errno set when it cannot be opened or locked.
FileDescriptor TakeLock(const std::string& path, int operation) {
  const std::string lockPath = path + ".lock";
  FileDescriptor fd = OpenFile(lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // flock needs no write access, so a lock file that can only be read still serves.
  if (!fd) fd = OpenFile(lockPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (!fd) return {};
  if (RetryInterrupted(::flock, fd.Get(), operation) == 0) return fd;
  return {};  // closing keeps errno
}

}  // namespace

Contents Read(const std::string& path) {
  Contents contents;
  // Without blocking: a pipe in the file's place never stalls the read.
  const FileDescriptor fd = OpenFile(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (!fd) {
    contents.status = errno == ENOENT ? Status::kMissing : Status::kUnreadable;
    contents.reason = SystemErrorText(errno);
    return contents;
  }
  std::string bytes;
  const bool read = ReadRegularFile(fd.Get(), bytes);
  const int error = errno;
  if (!read) {
    contents.status = Status::kUnreadable;
    contents.reason = error == 0 ? "it is not a plain file" : SystemErrorText(error);
    return contents;
  }

  contents.status = Status::kRead;
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
    contents.document = Document::object();  // nothing written yet (or lost before the disk)
    return contents;
  }
  bool tooDeep = false;
  contents.document = Document::parse(
      bytes,
      [&](int depth, Document::parse_event_t, Document&) {
        // Once set, the flag stays set and the callback rejects everything that follows, so deeper
        // levels are not kept. It is tested separately below because the pruned result could still
        // be an object.
        tooDeep = tooDeep || depth > kMaxDepth;
        return !tooDeep;
      },
      /*allow_exceptions=*/false);
  if (tooDeep || !contents.document.is_object()) {  // a parse error leaves it discarded
    contents.status = Status::kCorrupt;
    contents.document = Document();
  }
  return contents;
}

void Replace(const std::string& path, const Document& document) {
  const std::string bytes = document.dump(2, ' ', /*ensure_ascii=*/false) + '\n';
  // mkostemp fills in the X's in place, so `temp` then holds the real name. Sharing the file's
  // folder keeps the rename within one file system.
  std::string temp = path + ".tmp-XXXXXX";
  FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd) throw HalyardError(SystemErrorText(errno));
  // Flushed before the rename, or a crash could leave the new name on a file whose contents never
  // reached the disk.
  const bool written = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
  int error = errno;
  const bool closed = fd.Close();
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
    // Matches only at the start of the name: for Halyard.json the prefix is "Halyard.json.tmp-",
    // which spares the ".lock" and ".corrupt-1" files.
    if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), ignored);
  }
}

void SyncFolder(const std::string& path) {
  const FileDescriptor folder = OpenFile(ParentFolder(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder) ::fsync(folder.Get());
}

std::optional<std::string> SetAside(const std::string& path) {
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path + ".corrupt-" + std::to_string(n);
    struct stat st {};
    // rename would overwrite an existing file, so taken names are skipped: with -1 and -2 present,
    // -3 is used. lstat also counts a dangling link as taken.
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    return aside;
  }
  return std::nullopt;
}

// Has to be asked explicitly, since a rename needs write access to the folder, not to the file it
// replaces. The owner's bit is tested as well because access grants root everything.
bool IsReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

void MakeWritableFolder(const std::string& path) {
  std::string folder;
  if (!MakeParentFolders(path, folder)) {
    const int error = errno;
    throw HalyardError("the folder " + Utf8ToCp1253(folder) +
                       " cannot be made: " + SystemErrorText(error));
  }
  folder = ParentFolder(path);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    const int error = errno;
    throw HalyardError("the folder " + Utf8ToCp1253(folder) +
                       " cannot be written: " + SystemErrorText(error));
  }
}

// fd_ is declared before error_ and so initialised first, which lets error_ pick up the errno that
// TakeLock left.
Lock::Lock(const std::string& path, Mode mode)
    : fd_(TakeLock(path, mode == Mode::kExclusive ? LOCK_EX : LOCK_SH)), error_(fd_ ? 0 : errno) {}

Lock Lock::TryExclusive(const std::string& path) {
  Lock lock;
  lock.fd_ = TakeLock(path, LOCK_EX | LOCK_NB);
  lock.error_ = lock.fd_ ? 0 : errno;
  return lock;
}

}  // namespace halyard::settings_file
