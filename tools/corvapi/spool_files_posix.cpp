#include "spool_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/os.h"

namespace corvapi {

// "corvapi" in the runtime folder, else in the cache folder, else /tmp/corvapi-<uid>: the first
// that is, or can be made, this user's alone, so that no other user dictates the results or
// reads the batches.
halyard::Result<std::string> DefaultSpoolRoot() {
  const auto under = [](const std::string& folder) {
    return folder.empty() ? folder : folder + "/corvapi";
  };
  return halyard::FirstPrivateFolder({under(halyard::UserRuntimeFolder()),
                                      under(halyard::UserCacheFolder()),
                                      halyard::SharedTmpFolder("corvapi")});
}

bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st {};
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (!MakeFolder(path.substr(0, slash))) return false;
  }
  return MakeFolder(path);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

NewFile CreateNewFile(const std::string& path, std::string_view bytes) {
  halyard::FileDescriptor file =
      halyard::OpenFile(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (!file) return errno == EEXIST ? NewFile::kTaken : NewFile::kFailed;
  const bool written = halyard::WriteAll(file.Get(), bytes);
  const bool closed = file.Close();
  if (written && closed) return NewFile::kWritten;
  ::unlink(path.c_str());
  return NewFile::kFailed;
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

}  // namespace corvapi
