#pragma once
// This process's environment and current folder, changed for the length of a scope.

#include <filesystem>
#include <optional>
#include <string>

namespace halyard::test {

// Sets a variable of this process's environment, or removes it when there is no value. On
// Windows it goes through the C runtime, which the libraries loaded here read theirs from; an
// empty value removes the variable there.
void SetEnv(const std::string& name, const std::optional<std::string>& value);

// Sets (or, with no value, removes) a variable and puts back what it was when it goes.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Makes a folder the current one for the length of a scope.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path old_;
};

// This process's id, to name things of a test apart from those of another test program.
unsigned long CurrentProcessId();

}  // namespace halyard::test
