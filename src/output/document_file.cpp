#include "output/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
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

int ProcessId() {
  return _getpid();
}
#else
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr int kNewFileMode = 0666;  // less the umask, as for any file the tester makes

int ProcessId() {
  return static_cast<int>(::getpid());
}
#endif

constexpr int kNameAttempts = 100;

// The names of the batches' own files: a dot name ending in ".part", unique in this process,
// and with the process id, among the processes writing into one folder.
std::atomic<unsigned> partNumber{0};

std::string PartName() {
  return ".halyard-" + std::to_string(ProcessId()) + "-" + std::to_string(++partNumber) + ".part";
}

#ifdef _WIN32
std::filesystem::path InFolder(const FolderRef& folder, std::string_view name) {
  return std::filesystem::path(folder.prefix.native() + NativePath(name).native());
}

// Renames `from` over `to`, replacing a file (or a link) of that name; the system's reason
// when it cannot.
bool ReplaceWith(const FolderRef& folder, const std::string& from, std::string_view to,
                 std::string& reason) {
  if (MoveFileExW(InFolder(folder, from).c_str(), InFolder(folder, to).c_str(),
                  MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  reason = Utf8ToCp1253(std::system_category().message(static_cast<int>(GetLastError())));
  return false;
}

void RemoveFile(const FolderRef& folder, std::string_view name) {
  _wunlink(InFolder(folder, name).c_str());
}

FileDescriptor CreateNamed(const FolderRef& folder, const std::string& name) {
  return OpenFile(InFolder(folder, name), kNewFileFlags, kNewFileMode);
}
#else
// A name of the form as the system spells it: a name of plain ASCII (every name the run
// forms) as it is, one with Greek letters in UTF-8.
void SystemName(std::string_view name, std::string& converted) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; })) {
    converted.assign(name);
  } else {
    converted = Cp1253ToUtf8(name);
  }
}

bool ReplaceWith(const FolderRef& folder, const std::string& from, const char* to,
                 std::string& reason) {
  if (::renameat(folder.descriptor, from.c_str(), folder.descriptor, to) == 0) return true;
  reason = SystemErrorText(errno);
  return false;
}

void RemoveFile(const FolderRef& folder, const char* name) {
  ::unlinkat(folder.descriptor, name, 0);
}

FileDescriptor CreateNamed(const FolderRef& folder, const std::string& name) {
  return FileDescriptor(RetryInterrupted(::openat, folder.descriptor, name.c_str(), kNewFileFlags,
                                         static_cast<mode_t>(kNewFileMode)));
}
#endif

#ifdef _WIN32
bool FolderGone(const FolderRef&) {
  return false;
}
#else
// Whether the folder was removed since it was opened. The system refuses a file in it as "not
// permitted"; what the tester is told is what happened: the folder is not there.
bool FolderGone(const FolderRef& folder) {
  const int error = errno;
  struct stat info {};
  const bool gone = ::fstat(folder.descriptor, &info) == 0 && info.st_nlink == 0;
  errno = error;
  return gone;
}
#endif

#ifdef _WIN32
// The part files of this process that are not named yet, with the descriptor each is written
// through, for a program that ends at once (RemoveUnfinishedFiles).
std::mutex unfinishedLock;
std::map<std::wstring, int>& Unfinished() {
  static std::map<std::wstring, int> files;
  return files;
}

// The part is there, written through `fd` (-1 once it is closed).
void Unfinished(const FolderRef& folder, const std::string& part, int fd) {
  const std::lock_guard<std::mutex> hold(unfinishedLock);
  Unfinished()[InFolder(folder, part).native()] = fd;
}

// The part has its document's name, or is gone.
void Finished(const FolderRef& folder, const std::string& part) {
  const std::lock_guard<std::mutex> hold(unfinishedLock);
  Unfinished().erase(InFolder(folder, part).native());
}
#endif

// A new file of a name no other has; a name left by an earlier process of the same id is
// passed over.
FileDescriptor CreatePart(const FolderRef& folder, std::string& part) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    part = PartName();
    FileDescriptor file = CreateNamed(folder, part);
#ifdef _WIN32
    if (file) Unfinished(folder, part, file.Get());
#endif
    if (file || errno != EEXIST) return file;
  }
  return {};
}

#ifdef O_TMPFILE
// A new file without a name in the folder, where the system has them: no reader can see it
// before it is given its name, and nothing of it is left when the process is killed. Giving
// it the document's name costs no more than a rename, where a named part costs a rename more.
FileDescriptor CreateUnnamed(const FolderRef& folder, bool& unsupported) {
  FileDescriptor file(RetryInterrupted(::openat, folder.descriptor, ".",
                                       O_WRONLY | O_TMPFILE | O_CLOEXEC,
                                       static_cast<mode_t>(kNewFileMode)));
  unsupported = !file && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
  return file;
}

// Gives the unnamed file `fd` the name `name` in the folder, which must be free. Without the
// privilege to link a descriptor itself the system links the file through its entry in /proc.
bool NameUnnamed(int fd, const FolderRef& folder, const char* name) {
  if (::linkat(fd, "", folder.descriptor, name, AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT) return false;
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, folder.descriptor, name, AT_SYMLINK_FOLLOW) == 0;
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
    const int error = errno;
    Fail("Error writing",
         SystemErrorText(error) + (error == EPIPE ? " (the reader went away)" : ""));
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

DocumentFolder::DocumentFolder(std::string claimedPrefix, int claimed)
    : claimedPrefix_(std::move(claimedPrefix)), claimed_(claimed) {}

std::shared_ptr<const FolderRef> DocumentFolder::Follow(const std::string& prefix) {
#ifdef _WIN32
  if (ref_ && prefix == prefix_) return ref_;
  auto ref = std::make_shared<FolderRef>();
  ref->prefix = NativePath(prefix);
#else
  if (ref_ && prefix == prefix_ && ref_->descriptor >= 0) return ref_;
  auto ref = std::make_shared<FolderRef>();
  if (claimed_ >= 0 && prefix == claimedPrefix_) {
    ref->descriptor = claimed_;
  } else {
    ref->owned = OpenFile(NativePath(prefix), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ref->descriptor = ref->owned.Get();
    ref->openError = errno;
  }
#endif
  prefix_ = prefix;
  ref_ = std::move(ref);
  return ref_;
}

void DocumentFile::Create(std::shared_ptr<const FolderRef> folder) {
  Abandon();
  folder_ = std::move(folder);
  FileDescriptor file;
#ifdef _WIN32
  const bool unsupported = true;
#else
  if (folder_->descriptor < 0) {
    writer_.Restart({});
    writer_.Fail("Cannot create file", SystemErrorText(folder_->openError));
    return;
  }
#ifdef O_TMPFILE
  bool unsupported = false;
  file = CreateUnnamed(*folder_, unsupported);
  unnamed_ = static_cast<bool>(file);
#else
  const bool unsupported = true;
#endif
#endif
  if (unsupported) file = CreatePart(*folder_, part_);
  if (!file) {
    const int error = FolderGone(*folder_) ? ENOENT : errno;
    part_.clear();
    writer_.Restart({});
    writer_.Fail("Cannot create file", SystemErrorText(error));
    return;
  }
  writer_.Restart(std::move(file));
}

// No flush to the disk: the new name makes the document appear whole to every reader, which
// is what a reader can see; waiting for the disk as well would cost about a millisecond a
// document.
Delivery DocumentFile::Finish(std::string_view name, const std::string& target) {
  Ready(name);
  TakeName();
  return Close(target);
}

void DocumentFile::Ready(std::string_view name) {
  named_ = false;
#ifdef _WIN32
  name_ = name;
#else
  SystemName(name, name_);
#endif
  if (writer_.Failed()) return;
  if (!unnamed_) {
    if (!writer_.File().Close()) writer_.Fail("Error closing", SystemErrorText(errno));
#ifdef _WIN32
    if (!part_.empty()) Unfinished(*folder_, part_, -1);
#endif
    return;
  }
}

void DocumentFile::TakeName() {
  if (writer_.Failed()) return;
#ifdef O_TMPFILE
  // An unnamed file takes the document's name at once when the name is free; otherwise it is
  // named as a part first, closed, and renamed over what has the name (a file, a link).
  if (unnamed_) {
    const int fd = writer_.File().Get();
    named_ = NameUnnamed(fd, *folder_, name_.c_str());
    if (named_) return;
    if (errno == EEXIST) {
      bool partNamed = false;
      for (int attempt = 0; attempt < kNameAttempts && !partNamed; ++attempt) {
        part_ = PartName();
        partNamed = NameUnnamed(fd, *folder_, part_.c_str());
        if (!partNamed && errno != EEXIST) break;
      }
      if (!partNamed) part_.clear();
    }
    if (part_.empty()) {
      writer_.Fail("Cannot create file", SystemErrorText(errno));
      return;
    }
    if (!writer_.File().Close()) {
      writer_.Fail("Error closing", SystemErrorText(errno));
      return;
    }
  }
#endif
  std::string reason;
#ifdef _WIN32
  named_ = ReplaceWith(*folder_, part_, name_, reason);
#else
  named_ = ReplaceWith(*folder_, part_, name_.c_str(), reason);
#endif
  if (!named_) {
    writer_.Fail("Cannot create file", std::move(reason));
    return;
  }
#ifdef _WIN32
  Finished(*folder_, part_);
#endif
  part_.clear();
}

Delivery DocumentFile::Close(const std::string& target) {
  if (!writer_.Failed() && !writer_.File().Close()) {
    writer_.Fail("Error closing", SystemErrorText(errno));
#ifdef _WIN32
    if (named_) RemoveFile(*folder_, name_);
#else
    if (named_) RemoveFile(*folder_, name_.c_str());
#endif
  }
  if (writer_.Failed()) {
    Abandon();
    return writer_.FailureAt(target);
  }
  unnamed_ = false;
  named_ = false;
  return Delivery(writer_.Bytes());
}

void DocumentFile::Abandon() {
  const int error = errno;
  writer_.File().Close();
  named_ = false;
#ifdef _WIN32
  if (!part_.empty()) {
    RemoveFile(*folder_, part_);
    Finished(*folder_, part_);
  }
#else
  if (!part_.empty()) RemoveFile(*folder_, part_.c_str());
#endif
  part_.clear();
  unnamed_ = false;
  errno = error;
}

// Each file is closed under the writer's feet, through the system's handle rather than the
// runtime's descriptor, whose lock the writer may hold, and then removed.
void RemoveUnfinishedFiles() {
#ifdef _WIN32
  const std::lock_guard<std::mutex> hold(unfinishedLock);
  for (const auto& [path, fd] : Unfinished()) {
    if (fd >= 0) {
      const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    DeleteFileW(path.c_str());
  }
#endif
}

}  // namespace halyard
