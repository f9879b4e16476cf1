#pragma once
// Where a shared library named by a setting is looked for: beside the running program first,
// then in the system's library path, never in the current folder.

#include <optional>
#include <string>
#include <vector>

namespace halyard {

// How to open `libraryFile`: the file beside the program when it is there, else the bare name for
// the system's own search. A path with a folder in it is never searched for: an absolute one
// stands as it is, a relative one is taken from the program's folder only. None for an empty
// name or a relative path that is not beside the program.
struct LibraryCandidate {
  std::string file;
  bool systemSearch = false;  // hand the bare name to the dynamic loader
};
std::optional<LibraryCandidate> LibraryToOpen(const std::string& libraryFile,
                                              const std::string& programFolder);

// The entries of a search path list (LD_LIBRARY_PATH) that are relative to the current folder,
// an empty entry included (a stray colon means the current folder to the dynamic loader), and
// that hold `name`. Such a find must not be loaded.
std::vector<std::string> RelativeFinds(const std::string& searchPath, const std::string& name);

// The absolute entries of the same list, in order, joined with `name`, for the files that exist.
std::vector<std::string> AbsoluteFinds(const std::string& searchPath, const std::string& name);

}  // namespace halyard
