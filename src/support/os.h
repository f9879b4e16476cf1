#pragma once
// The system calls the program makes on files, each done in one place: the retry of a call that
// a signal interrupted, an owning file descriptor, whole writes and reads, the folder of a path
// and the running program's own file.
//
// Each fails as the call it stands for does: false (an empty descriptor, an empty text) with
// errno set. A descriptor that closes as it goes leaves errno as it was, so the error of the
// failing call is still there when it is reported. On Windows these are the C runtime's
// descriptors (_wopen, _write, _close), which no signal interrupts.

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "support/outcome.h"

namespace halyard {

namespace detail {
inline std::atomic<bool> waitsCancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace detail

// Once a signal has asked the program to stop (called from its handler), a call that a signal
// interrupts is no longer called again but fails with EINTR: a wait that might never end (a
// FIFO that no one reads, a stuck port) ends with it.
inline void CancelWaits() {
  detail::waitsCancelled.store(true, std::memory_order_relaxed);
}
inline bool WaitsCancelled() {
  return detail::waitsCancelled.load(std::memory_order_relaxed);
}

// Calls `call(args...)` again for as long as it fails (-1) with EINTR, as a signal handled
// while the call waits makes it, until waits are cancelled. Never for close(): the descriptor
// is gone even then.
template <typename Call, typename... Args>
auto RetryInterrupted(Call call, Args... args) {
  decltype(call(args...)) result;
  do {
    result = call(args...);
  } while (result == -1 && errno == EINTR && !WaitsCancelled());
  return result;
}

// An open file descriptor, closed once, when it goes or by Close. Move-only.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Hands the descriptor over; this one is empty afterwards.
  int Release();
  // Closes now, for a caller that must know: what was written to a file can still fail here.
  // Empty afterwards either way; true for an empty one.
  bool Close();

 private:
  int fd_ = -1;
};

// Opens `path` as open() does (an interrupted open is retried); empty when it cannot.
FileDescriptor OpenFile(const std::filesystem::path& path, int flags, int mode = 0);

// Writes all the pieces in order, going on after short writes; the pieces are gathered into as
// few calls as the system takes. False when a write fails, ENOSPC when it takes nothing.
bool WriteAll(int fd, std::span<const std::string_view> pieces);
bool WriteAll(int fd, std::string_view bytes);

// Appends everything up to the end of the file to `bytes`; on a failure what was read stays.
bool ReadAll(int fd, std::string& bytes);

#ifndef _WIN32
// Reads exactly `size` bytes at `offset` without moving the file position; EIO when the file
// ends before.
bool ReadExactlyAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);

// The running program's file as the system names it for this process: it reads the program
// that runs even after its file was replaced.
inline constexpr const char* kProgramLink = "/proc/self/exe";
#endif

// The folder of `path`: what comes before its last separator ('/', on Windows '\\' too); the
// root itself for a file in the root ("/", "C:\"), "." for a bare name.
std::string ParentFolder(const std::string& path);

#ifndef _WIN32
// Folders of this user's alone, for what the program keeps per user where no other user may
// put or read anything: a folder (not a link to one), owned by this user, that no one else may
// write in (neither group nor others have write permission).

// Whether `path` is such a folder. Failed, with errno set, with a message (Windows-1253, as all
// messages) that names the folder and says why: the system's reason when it cannot be looked at
// (ENOENT when it is missing), "it is a symbolic link" (ELOOP), "it is not a folder" (ENOTDIR), "it
// belongs to user N" or "others may write in it (mode 0777)" (EPERM).
Outcome CheckPrivateFolder(const std::string& path);

// Creates `path` with mode 0700 when it is missing, together with the folders above it that are
// missing (0700 too), then checks it as CheckPrivateFolder does.
Outcome MakePrivateFolder(const std::string& path);

// The first of `folders` that is, or can be made, a private folder (MakePrivateFolder), empty
// texts passed over. A folder that cannot be created is passed over too, for the next; one that
// is there but is not private ends the search with its failure, as does the last one.
Result<std::string> FirstPrivateFolder(std::initializer_list<std::string> folders);

// The user's own folders as the desktop names them. Each is absolute, or empty when there is
// none; a variable that holds a relative path counts as unset.
// $XDG_RUNTIME_DIR when it is a private folder (it is not created).
std::string UserRuntimeFolder();
// $HOME, else the home of this user's account.
std::string UserHomeFolder();
// $XDG_CACHE_HOME, else .cache in the home.
std::string UserCacheFolder();
// $XDG_CONFIG_HOME, else .config in the home.
std::string UserConfigFolder();
// The last resort for a program's per-user folder: "<stem>-<user id>" in $TMPDIR, else in /tmp,
// where another user may have made it first, so it is only ever used through MakePrivateFolder.
std::string SharedTmpFolder(const std::string& stem);
#endif

// The running program's own file, absolute (on Windows in the ANSI code page); empty when the
// system does not tell.
std::string ProgramPath();

// The folder of the running program's file; empty when it is not known, never "." or relative.
std::string ProgramFolder();

}  // namespace halyard
