#pragma once
// A configuration folder of the test's own, made the user's XDG_CONFIG_HOME for its life, and
// the settings file in it.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/settings/file_settings_store.h"

namespace halyard::test {

class TempConfig {
 public:
  TempConfig() {
    char pattern[] = "/tmp/halyard-config-XXXXXX";
    if (::mkdtemp(pattern)) root_ = pattern;
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old, hadOld_ = true;
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  TempConfig(const TempConfig&) = delete;
  TempConfig& operator=(const TempConfig&) = delete;
  ~TempConfig() {
    if (hadOld_)
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      ::chmod(entry.path().c_str(), 0700);
    }
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Folder() const { return root_ / "Orvane"; }
  std::filesystem::path File() const { return Folder() / "Halyard.json"; }

  void Write(const std::string& bytes) const {
    std::filesystem::create_directories(Folder());
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Read(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Read() const { return Read(File()); }

  // Whether anything of the store is there; removing the settings file.
  bool Exists() const { return std::filesystem::exists(Folder()); }
  void Clear() const { std::filesystem::remove(File()); }

  // Hands the folder to another user, for cases that run as that user.
  bool GiveTo(int user) const {
    const auto id = static_cast<uid_t>(user);
    bool given = ::chown(root_.c_str(), id, static_cast<gid_t>(user)) == 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      given = ::chown(entry.path().c_str(), id, static_cast<gid_t>(user)) == 0 && given;
    }
    return given;
  }

 private:
  std::filesystem::path root_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace halyard::test
