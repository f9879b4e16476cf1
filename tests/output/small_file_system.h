#pragma once
// What the whole-run tests of the file channels share: a file system of a few kilobytes that
// fills up, mounted over a folder for one child process alone, and the files a run left there
// held against those of a twin run.

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/forked_child.h"
#include "common/scratch_folder.h"

namespace halyard::test {

// Runs `body` in a child process that sees a memory file system of `size` ("64k") mounted over
// `folder`, gone with the child: what `body` returns, or "skip: <why>" where the system does
// not let a process have mounts of its own.
inline std::optional<std::string> OnSmallFileSystem(const std::string& folder, const char* size,
                                                    const std::function<std::string()>& body) {
  return InChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0) return "skip: cannot have mounts of its own";
    const std::string options = std::string("size=") + size;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      return "skip: cannot mount a small file system";
    }
    return body();
  });
}

// "<name> whole" or "<name> not whole" for each file in `folder`, in name order, a line each:
// whole when its bytes are those of the file of that name in `twin`.
inline std::string WholeAgainst(const std::filesystem::path& folder,
                                const std::filesystem::path& twin) {
  std::string seen;
  for (const std::string& name : FileNamesIn(folder)) {
    const bool whole = ReadBytes(folder / name) == ReadBytes(twin / name);
    seen += name + (whole ? " whole\n" : " not whole\n");
  }
  return seen;
}

// The lines, each ended with a line feed.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace halyard::test
