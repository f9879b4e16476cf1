#pragma once
// The system's calls for the files of one folder that batches are written into, one
// implementation for each platform: on Linux relative to the folder's open descriptor, each
// name formed in place; on Windows through the folder's path, converted once.

#include <memory>
#include <string>
#include <string_view>

#include "support/os.h"
#include "support/outcome.h"

namespace halyard {

// A folder as the system reaches it: on Linux an open descriptor, on Windows the folder's path
// ending in its separator. Shared by the files made in it, so that it stays open while any of
// them is on its way. Each platform defines it.
struct FolderRef;

namespace folder_files {

// The folder whose text with its separator is `prefix`; `claimed` is the descriptor the run
// holds open for it, or -1 when it is to be opened here.
std::shared_ptr<const FolderRef> Open(const std::string& prefix, int claimed);
// Whether the folder could be opened; one that could not is tried again for the next batch.
bool Opened(const FolderRef& folder);

// A new file without a name in the folder, where the system and the file system have them: no
// reader sees it before it takes its name, and nothing of it is left when the process is
// killed. `unsupported` tells that there are none there (errno says why another failed).
FileDescriptor CreateUnnamed(const FolderRef& folder, bool& unsupported);
// Gives the unnamed file `fd` the name `name`, which must be free; errno says why it could not.
bool NameUnnamed(int fd, const FolderRef& folder, const std::string& name);
// A new file of the name `name`, made only when the name is free and never through a link.
FileDescriptor CreateNamed(const FolderRef& folder, const std::string& name);
// Whether a named file must be closed before it can be renamed.
bool ClosedToRename();
// Renames `from` over `to`, replacing a file (or a link) of that name.
Outcome ReplaceWith(const FolderRef& folder, const std::string& from, const std::string& to);
void RemoveFile(const FolderRef& folder, const std::string& name);

// A file name formed by the run (Windows-1253 bytes) as the calls above take it.
std::string SystemName(std::string_view name);
// The system's reason that no file could be made in the folder, after the call failed with
// `error`.
std::string CreateError(const FolderRef& folder, int error);
// This process's id, which the names of its part files carry.
int ProcessId();

// The part files of this process that are not named yet, where the system lets another process
// see them: `fd` is the descriptor written through, -1 once it is closed.
void Unfinished(const FolderRef& folder, const std::string& part, int fd);
// The part has its document's name, or is gone.
void Finished(const FolderRef& folder, const std::string& part);

}  // namespace folder_files
}  // namespace halyard
