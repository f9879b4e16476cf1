#include "overwrite.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "generation/document_list.h"
#include "support/errors.h"
#include "support/integers.h"

namespace halyard::cli {
namespace {

// The number of a name "N.txt" as the run forms it (no sign, no leading zero), 0 for another
// name. The extension is matched without regard to case where the file system does so.
std::int64_t FileNumber(std::string name) {
#ifdef _WIN32
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
  if (!name.ends_with(".txt")) return 0;
  name.resize(name.size() - 4);
  // Ten digits at most keep n within 64 bits; 0.txt and 01.txt stop here, so 0 can mean no match.
  if (name.empty() || name.size() > 10 || name[0] == '0') return 0;
  std::int64_t n = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string Utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace

std::int64_t PlannedBatches(const FormView& form, std::int64_t rounds) {
  if (form.Checked(Control::DOCENUM1))
    return DocumentList::AllDocsRound(form.Checked(Control::NEGATIVEDOC)) * rounds;
  if (form.Checked(Control::DOCENUM2)) return std::max(WholeInteger(form.Text(Control::OFDOCS)), 0);
  if (form.Checked(Control::DOCENUM3)) return rounds;
  return 0;
}

std::optional<Clash> AsciiNamesTaken(const std::filesystem::path& folder, std::int64_t first,
                                     std::int64_t last) {
  std::error_code ec;
  std::optional<Clash> clash;
  std::int64_t lowest = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::int64_t n = FileNumber(Utf8Name(it->path()));
    if (n < first || n > last) continue;
    if (!clash) clash.emplace();
    ++clash->count;
    if (lowest == 0 || n < lowest) {
      lowest = n;
      clash->name = Utf8Name(it->path());
    }
  }
  return clash;
}

std::int64_t HighestAsciiNumber(const std::filesystem::path& folder) {
  std::error_code ec;
  std::int64_t highest = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    highest = std::max(highest, FileNumber(Utf8Name(it->path())));
  return highest;
}

std::optional<Unwritable> CannotMakeIn(const std::filesystem::path& folder,
                                       MissingFolder missingFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path there = folder.empty() ? fs::path(".") : folder;
  bool missing = false;
  while (!fs::exists(fs::symlink_status(there, ec))) {
    if (missingFolder == MissingFolder::kRefused) return Unwritable{true, SystemErrorText(ENOENT)};
    missing = true;
    const fs::path up = there.parent_path();
    if (up.empty()) {
      there = ".";  // a relative name: the current folder is the one it is made in
      break;
    }
    if (up == there) return Unwritable{true, SystemErrorText(ENOENT)};  // no such root
    there = up;
  }
  if (!fs::is_directory(there, ec))
    return Unwritable{true, SystemErrorText(missing ? ENOTDIR : EEXIST)};
#ifndef _WIN32
  // The rights of this process, as the system checks them when a file is made.
  if (::faccessat(AT_FDCWD, there.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return Unwritable{missing, SystemErrorText(errno)};
#endif
  return std::nullopt;
}

}  // namespace halyard::cli
