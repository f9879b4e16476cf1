#include "platform/library/library_search.h"

#include <sys/stat.h>

namespace halyard {
namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The dynamic loader splits its path list at colons and semicolons.
std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries(1);
  for (const char c : list) {
    if (c == ':' || c == ';') {
      entries.emplace_back();
    } else {
      entries.back() += c;
    }
  }
  return entries;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

}  // namespace

std::optional<LibraryCandidate> LibraryToOpen(const std::string& libraryFile,
                                              const std::string& programFolder) {
  if (libraryFile.empty()) return std::nullopt;
  if (libraryFile.front() == '/') return LibraryCandidate{libraryFile, false};
  if (!programFolder.empty()) {
    std::string beside = Join(programFolder, libraryFile);
    if (IsFile(beside)) return LibraryCandidate{std::move(beside), false};
  }
  // A relative path would be taken from the current folder by the loader: it has no second place.
  if (libraryFile.find('/') != std::string::npos) return std::nullopt;
  return LibraryCandidate{libraryFile, true};
}

std::vector<std::string> RelativeFinds(const std::string& searchPath, const std::string& name) {
  std::vector<std::string> finds;
  if (searchPath.empty()) return finds;  // unset or empty: the loader adds nothing
  for (const std::string& entry : Entries(searchPath)) {
    if (!entry.empty() && entry.front() == '/') continue;
    const std::string path = entry.empty() ? "./" + name : Join(entry, name);
    if (IsFile(path)) finds.push_back(path);
  }
  return finds;
}

std::vector<std::string> AbsoluteFinds(const std::string& searchPath, const std::string& name) {
  std::vector<std::string> finds;
  for (const std::string& entry : Entries(searchPath)) {
    if (entry.empty() || entry.front() != '/') continue;
    const std::string path = Join(entry, name);
    if (IsFile(path)) finds.push_back(path);
  }
  return finds;
}

}  // namespace halyard
