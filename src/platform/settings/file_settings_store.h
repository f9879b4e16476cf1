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

#include "platform/settings/settings_store.h"

namespace halyard {

class FileSettingsStore final : public SettingsStore {
 public:
  explicit FileSettingsStore(std::string path) : path_(std::move(path)) {}

  // Also null while this process already has a key of this file open for writing.
  std::unique_ptr<SettingsKey> OpenForWriting(const std::string& keyPath) override;
  std::unique_ptr<SettingsKey> OpenReadOnly(const std::string& keyPath) override;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// $XDG_CONFIG_HOME/Orvane/Halyard.json; ~/.config stands for an unset, empty or relative
// XDG_CONFIG_HOME.
std::string UserSettingsPath();

}  // namespace halyard
