#pragma once
// The settings file on disk: reading it, replacing it whole, keeping a damaged one aside, and
// the lock that running copies take around their use of it. Paths are native (UTF-8).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/os.h"

namespace halyard::settings_file {

// The file's JSON, its members in the order of the text.
using Document = nlohmann::ordered_json;

enum class Status { kRead, kMissing, kUnreadable, kCorrupt };

struct Contents {
  Status status = Status::kMissing;
  Document document;   // an object when read; an empty file reads as an empty object
  std::string reason;  // kUnreadable: why, in the system's words (Windows-1253)
};

// A file is corrupt when it is not one JSON object (surrounding white space allowed), nests
// deeper than 64 levels, or holds malformed UTF-8 in a string.
Contents Read(const std::string& path);

// Puts the document in place of the file at once, as JSON text with one member a line: a
// temporary file in the same folder, written, flushed to the disk, then renamed over it. Throws
// HalyardError with the system's reason.
void Replace(const std::string& path, const Document& document);

// Removes the temporary files that a copy which ended in the middle of Replace left beside the
// file. Only under the exclusive lock, when no Replace can be under way.
void RemoveLeftTemporaries(const std::string& path);

// Flushes the folder's entries (the last rename) to the disk. Best effort.
void SyncFolder(const std::string& path);

// Renames the file to the first free name `path` + ".corrupt-1", "-2", ... Only under the
// exclusive lock. The name it has now; nothing when it cannot.
std::optional<std::string> SetAside(const std::string& path);

// Whether the file exists and its owner has given up writing it (or this process cannot).
bool IsReadOnly(const std::string& path);

// Creates the folders of `path` that are missing. Throws HalyardError, naming the folder and the
// system's reason, when it cannot, or when this process may not create and rename files in the
// file's folder.
void MakeWritableFolder(const std::string& path);

// A lock on `path` + ".lock", released when destroyed. Exclusive locks are taken by writers
// for as long as their key is open, shared ones by readers for one read.
class Lock {
 public:
  enum class Mode { kShared, kExclusive };
  // Blocks until granted. Not Held() when the lock file can be neither created nor opened.
  Lock(const std::string& path, Mode mode);
  // Does not wait: not Held() when another process holds a conflicting lock.
  static Lock TryExclusive(const std::string& path);
  Lock(Lock&& other) noexcept = default;
  Lock& operator=(Lock&&) = delete;

  bool Held() const { return static_cast<bool>(fd_); }
  // Not Held(): the errno of the step that failed.
  int Error() const { return error_; }

 private:
  Lock() = default;
  FileDescriptor fd_;
  int error_ = 0;
};

}  // namespace halyard::settings_file
