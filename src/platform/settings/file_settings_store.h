#pragma once
// The settings store as one JSON file per user. Each key is a member object of the file named
// by its path; texts are JSON strings, integers JSON numbers; the file's other members are kept
// as the JSON values they are. A key open for writing holds the file's exclusive lock until it
// is closed, and every write replaces the file at once, so copies running side by side never
// corrupt it and one whole save follows the other.
//
//   {
//     "SOFTWARE\\Orvane\\Halyard": {
//       "Protocol": 0,
//       "AsciiFolder1": "/tmp/2"
//     }
//   }
//
// A file that cannot be parsed is renamed aside (".corrupt-1", ...) and counts as holding no
// key. A file its owner has made read-only, or that cannot be read, is never replaced: the key
// cannot then be opened for writing.

#include <string>
#include <utility>

#include "platform/settings/settings_store.h"

namespace halyard {

// Where a settings file lies: the file, and a folder above it that must be this user's alone
// (support/os.h) before the file is read or written; none when the file lies in the user's own
// configuration folder.
struct SettingsLocation {
  std::string path;
  std::string privateFolder;
};

class FileSettingsStore final : public SettingsStore {
 public:
  explicit FileSettingsStore(std::string path) : location_{std::move(path), {}} {}
  explicit FileSettingsStore(SettingsLocation location) : location_(std::move(location)) {}

  // Also refused while this process already has a key of this file open for writing.
  std::unique_ptr<SettingsKey> OpenForWriting(const std::string& keyPath) override;
  // Null too while the private folder is not this user's alone.
  std::unique_ptr<SettingsKey> OpenReadOnly(const std::string& keyPath) override;

  const std::string& Path() const { return location_.path; }
  // A damaged file kept aside: which file, and the name it was kept under.
  std::string TakeNotice() override { return std::exchange(notice_, {}); }

 private:
  void KeptAside(const std::string& aside);

  SettingsLocation location_;
  std::string notice_;
};

// <config>/Orvane/Halyard.json, the configuration folder being $XDG_CONFIG_HOME, or .config in
// the home ($HOME, else the account's) for an unset, empty or relative XDG_CONFIG_HOME. Without
// a home, the last resort .config-<uid> in $TMPDIR or /tmp, which is then the private folder.
SettingsLocation UserSettingsLocation();
inline std::string UserSettingsPath() {
  return UserSettingsLocation().path;
}

}  // namespace halyard
