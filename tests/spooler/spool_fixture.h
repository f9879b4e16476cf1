#pragma once
// What the spooler tests share: the environment the stand-in library reads, the calls it
// recorded, and whether a library is mapped into this process.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/environment.h"
#include "common/scratch_folder.h"
#include "output/virtual_printer.h"

namespace halyard::test {

// A spool root of its own for the stand-in library, with no result asked for.
class SpoolRoot {
 public:
  SpoolRoot();
  std::filesystem::path Root() const { return folder_.Path() / "spool"; }
  const std::filesystem::path& Base() const { return folder_.Path(); }

 private:
  ScratchFolder folder_{"spooler"};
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

// Whether the library file is loaded into this process now.
bool IsMapped(const std::filesystem::path& file);

// The file that the library's entry point was found in; empty when it cannot be told.
std::filesystem::path FileOfEntry(const halyard::SpoolerLibrary& library);

// The stand-in library as the tests load it: beside the test program.
std::filesystem::path SpoolerBesideProgram();

}  // namespace halyard::test
