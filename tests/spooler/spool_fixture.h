#pragma once
// What the spooler tests share: a temporary folder, the environment the stand-in library reads,
// the calls it recorded, and whether a library is mapped into this process.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "output/virtual_printer.h"

namespace halyard::test {

// A fresh folder, removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets (or, with no value, unsets) an environment variable of this process.
void SetEnv(const char* name, const std::optional<std::string>& value);

// Sets (or, with no value, unsets) an environment variable and puts it back when it goes.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A spool root of its own for the stand-in library, with no result asked for.
class SpoolRoot {
 public:
  SpoolRoot();
  std::filesystem::path Root() const { return folder_.Path() / "spool"; }
  const std::filesystem::path& Base() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  ScopedEnv dir_;
  ScopedEnv result_;
};

// One call as the stand-in recorded it.
struct SpoolCall {
  std::filesystem::path folder;               // relative to the spool root: host/name
  std::string stem;                           // "000001"
  std::map<std::string, std::string> fields;  // "name", "host", "length", "arg9", ...
  std::string text;                           // the batch text, as the call carried it
};

// Every call under `root`, by folder and then by number.
std::vector<SpoolCall> ReadCalls(const std::filesystem::path& root);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// Whether the library file is loaded into this process now.
bool IsMapped(const std::filesystem::path& file);

// The file that the library's entry point was found in; empty when it cannot be told.
std::filesystem::path FileOfEntry(const halyard::SpoolerLibrary& library);

// The stand-in library as the tests load it: beside the test program.
std::filesystem::path SpoolerBesideProgram();

// Changes the current folder for the length of a scope.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace halyard::test
