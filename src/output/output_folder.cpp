#include "output/output_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <share.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/errors.h"
#include "support/native_path.h"

namespace halyard {
namespace {

Failure InUse(const std::string& folder) {
  return Failure{"The output folder \"" + folder + "\" is already in use by another run"};
}

Failure CannotWrite(const std::string& folder, int error) {
  return Failure{"Cannot write into the output folder \"" + folder +
                 "\": " + SystemErrorText(error)};
}

}  // namespace

// Each missing folder is made on its own, from the top down, so that the one that cannot be made
// tells why.
Outcome MakeOutputFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path path = NativePath(folder);
  std::error_code ec;
  if (fs::is_directory(path, ec)) return {};
  std::vector<fs::path> missing;
  for (fs::path p = path; !p.empty() && !fs::exists(fs::symlink_status(p, ec));
       p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  const auto cannot = [&folder](int error) {
    return Failure{"Could not create " + folder + ": " + SystemErrorText(error)};
  };
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
#ifdef _WIN32
    const int made = ::_wmkdir(it->c_str());
#else
    const int made = ::mkdir(it->c_str(), 0777);
#endif
    if (made != 0 && errno != EEXIST) return cannot(errno);
  }
  if (fs::is_directory(path, ec)) return {};
  // Something that is not a folder stands in its place, or in the place of one above it.
  return cannot(missing.empty() ? EEXIST : ENOTDIR);
}

#ifdef _WIN32
// A lock file that no other open may share and that the system removes when it is closed, also
// when the program ends without closing it.
Result<OutputFolder> OutputFolder::Claim(const std::string& folder) {
  constexpr const wchar_t* kLockName = L".halyard.lock";
  const std::filesystem::path lock = NativePath(folder) / kLockName;
  FileDescriptor held(_wsopen(lock.c_str(), _O_RDWR | _O_CREAT | _O_TEMPORARY | _O_BINARY,
                              _SH_DENYRW, _S_IREAD | _S_IWRITE));
  if (!held) {
    if (_doserrno == ERROR_SHARING_VIOLATION) return InUse(folder);
    return CannotWrite(folder, errno);
  }
  return OutputFolder(std::move(held));
}
#else
// The folder itself, locked: nothing is made in it for the lock, and the lock goes with the
// process however it ends. Two opens of one folder lock each other out, in one process too.
Result<OutputFolder> OutputFolder::Claim(const std::string& folder) {
  FileDescriptor held = OpenFile(NativePath(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!held) return CannotWrite(folder, errno);
  if (::faccessat(held.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0) return CannotWrite(folder, errno);
  if (RetryInterrupted(::flock, held.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return InUse(folder);
    return Failure{"Cannot lock the output folder \"" + folder + "\": " + SystemErrorText(errno)};
  }
  return OutputFolder(std::move(held));
}
#endif

}  // namespace halyard
