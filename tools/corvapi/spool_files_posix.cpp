#include "spool_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/os.h"

namespace corvapi {
namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

// "corvapi" in $XDG_RUNTIME_DIR, in $XDG_CACHE_HOME, in ~/.cache, or /tmp/corvapi-<uid>.
std::string DefaultSpoolRoot() {
  if (const char* dir = NonEmptyEnv("XDG_RUNTIME_DIR")) return std::string(dir) + "/corvapi";
  if (const char* dir = NonEmptyEnv("XDG_CACHE_HOME")) return std::string(dir) + "/corvapi";
  if (const char* home = NonEmptyEnv("HOME")) return std::string(home) + "/.cache/corvapi";
  return "/tmp/corvapi-" + std::to_string(::getuid());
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

}  // namespace corvapi
