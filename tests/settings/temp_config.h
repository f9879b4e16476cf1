#pragma once
// A configuration folder of the test's own, made the user's XDG_CONFIG_HOME for its life, and
// the settings file in it.

#include <filesystem>
#include <string>

#include "common/environment.h"
#include "common/scratch_folder.h"

namespace halyard::test {

class TempConfig {
 public:
  const std::filesystem::path& Root() const { return root_.Path(); }
  std::filesystem::path Folder() const { return Root() / "Orvane"; }
  std::filesystem::path File() const { return Folder() / "Halyard.json"; }

  void Write(const std::string& bytes) const {
    std::filesystem::create_directories(Folder());
    WriteBytes(File(), bytes);
  }
  std::string Read() const { return ReadBytes(File()); }

  // Whether anything of the store is there; removing the settings file.
  bool Exists() const { return std::filesystem::exists(Folder()); }
  void Clear() const { std::filesystem::remove(File()); }

 private:
  ScratchFolder root_{"config"};
  ScopedEnv configHome_{"XDG_CONFIG_HOME", root_.Text()};
};

}  // namespace halyard::test
