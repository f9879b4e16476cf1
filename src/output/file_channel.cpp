#include "output/file_channel.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "support/cp1253.h"
#include "support/errors.h"
#include "support/native_path.h"

namespace halyard {
namespace {

#ifdef _WIN32
// Created only when the name is free; no link is followed to make it.
constexpr int kNewFileFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
// A port is opened as it is, never created.
constexpr int kPortFlags = _O_WRONLY | _O_TRUNC | _O_BINARY;

int ProcessId() {
  return _getpid();
}
#else
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr int kNewFileMode = 0666;  // less the umask, as for any file the tester makes
constexpr int kPortFlags = O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC;

int ProcessId() {
  return static_cast<int>(::getpid());
}
#endif

// Renames `from` over `to`, replacing a file (or a link) of that name; the system's reason
// when it cannot.
bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& reason) {
#ifdef _WIN32
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  reason = Utf8ToCp1253(std::system_category().message(static_cast<int>(GetLastError())));
  return false;
#else
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = SystemErrorText(errno);
  return false;
#endif
}

void RemoveFile(const std::filesystem::path& file) {
#ifdef _WIN32
  _wunlink(file.c_str());
#else
  ::unlink(file.c_str());
#endif
}

// The names of the batches' own files: a dot name ending in ".part", unique in this process,
// and with the process id, among the processes writing into one folder.
std::atomic<unsigned> partNumber{0};

std::string PartName() {
  return ".halyard-" + std::to_string(ProcessId()) + "-" + std::to_string(++partNumber) + ".part";
}

// A new file of a name no other has; a name left by an earlier process of the same id is
// passed over.
FileDescriptor CreatePart(const std::string& folderPrefix, std::filesystem::path& part) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    part = NativePath(folderPrefix + PartName());
    FileDescriptor file = OpenFile(part, kNewFileFlags, kNewFileMode);
    if (file || errno != EEXIST) return file;
  }
  return {};
}

#ifdef O_TMPFILE
// A new file without a name in the folder, where the system has them: no reader can see it
// before it is given its name, and nothing of it is left when the process is killed. Giving
// it the document's name costs no more than a rename, where a named part costs a rename more.
FileDescriptor CreateUnnamed(const std::string& folderPrefix, bool& unsupported) {
  FileDescriptor file =
      OpenFile(NativePath(folderPrefix), O_WRONLY | O_TMPFILE | O_CLOEXEC, kNewFileMode);
  unsupported = !file && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
  return file;
}

// Gives the unnamed file `fd` the name `name`, which must be free. Without the privilege to
// link a descriptor itself the system links the file through its entry in /proc.
bool NameUnnamed(int fd, const std::filesystem::path& name) {
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}
#endif

}  // namespace

void BatchWriter::Restart(FileDescriptor file) {
  file_ = std::move(file);
  bytes_ = 0;
  failedStep_.clear();
  reason_.clear();
  joiner_ = BatchJoiner();
}

void BatchWriter::Write(std::span<const std::string_view> pieces) {
  if (Failed()) return;
  if (!WriteAll(file_.Get(), pieces)) {
    Fail("Error writing", SystemErrorText(errno));
    return;
  }
  for (std::string_view piece : pieces) bytes_ += piece.size();
}

void BatchWriter::Fail(std::string_view step, std::string reason) {
  if (Failed()) return;
  failedStep_ = step;
  reason_ = std::move(reason);
}

Delivery BatchWriter::FailureAt(const std::string& target) const {
  return Failure{failedStep_ + " \"" + target + "\": " + reason_};
}

void DocumentFileSink::Begin(const std::string& folderPrefix) {
  Abandon();
  target_.clear();
  prefix_ = folderPrefix;
  FileDescriptor file;
#ifdef O_TMPFILE
  bool unsupported = false;
  file = CreateUnnamed(folderPrefix, unsupported);
  unnamed_ = static_cast<bool>(file);
#else
  const bool unsupported = true;
#endif
  if (unsupported) file = CreatePart(folderPrefix, part_);
  if (!file) {
    const int error = errno;
    part_.clear();
    writer_.Restart({});
    writer_.Fail("Cannot create file", SystemErrorText(error));
    return;
  }
  writer_.Restart(std::move(file));
  if (sapHeader_) {
    const std::string_view header = kSapHeader;
    writer_.Write(std::span<const std::string_view>(&header, 1));
  }
}

// No flush to the disk: the new name makes the document appear whole to every reader, which
// is what a reader can see; waiting for the disk as well would cost about a millisecond a
// document.
Delivery DocumentFileSink::Finish() {
  const std::filesystem::path target = NativePath(target_);
  bool named = false;  // the document has its name already
#ifdef O_TMPFILE
  // An unnamed file takes the document's name at once when the name is free; otherwise it is
  // named as a part first and renamed over what has the name (a file, a link).
  if (!writer_.Failed() && unnamed_) {
    const int fd = writer_.File().Get();
    named = NameUnnamed(fd, target);
    if (!named && errno == EEXIST) {
      bool partNamed = false;
      for (int attempt = 0; attempt < 100 && !partNamed; ++attempt) {
        part_ = NativePath(prefix_ + PartName());
        partNamed = NameUnnamed(fd, part_);
        if (!partNamed && errno != EEXIST) break;
      }
      if (!partNamed) part_.clear();
    }
    if (!named && part_.empty()) writer_.Fail("Cannot create file", SystemErrorText(errno));
  }
#endif
  if (!writer_.Failed() && !writer_.File().Close()) {
    writer_.Fail("Error closing", SystemErrorText(errno));
    if (named) RemoveFile(target);
  }
  std::string reason;
  if (!writer_.Failed() && !named && !ReplaceWith(part_, target, reason)) {
    writer_.Fail("Cannot create file", std::move(reason));
  }
  if (writer_.Failed()) {
    Abandon();
    return writer_.FailureAt(target_);
  }
  part_.clear();
  return Delivery(writer_.Bytes());
}

void DocumentFileSink::Abandon() {
  const int error = errno;
  writer_.File().Close();
  if (!part_.empty()) RemoveFile(part_);
  part_.clear();
  unnamed_ = false;
  errno = error;
}

void PortSink::Begin(const std::string& port) {
  port_ = port;
  FileDescriptor file = OpenFile(NativePath(port), kPortFlags);
  const int error = errno;
  writer_.Restart(std::move(file));
  if (!writer_.File()) {
    writer_.Fail(error == ENOENT ? "No such port" : "Cannot open port", SystemErrorText(error));
  }
}

Delivery PortSink::Finish() {
  FileDescriptor& file = writer_.File();
  if (file && !file.Close() && !writer_.Failed()) {
    writer_.Fail("Error closing", SystemErrorText(errno));
  }
  if (writer_.Failed()) return writer_.FailureAt(port_);
  return Delivery(writer_.Bytes());
}

}  // namespace halyard
