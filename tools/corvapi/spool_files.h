#pragma once
// The few file system steps the spool folder takes, done the way each system does them.

#include <string>
#include <string_view>
#include <vector>

#include "support/outcome.h"

namespace corvapi {

// Where the calls go when no folder is named: see SpoolRoot. Failed, with the reason, when no
// folder can be had.
halyard::Result<std::string> DefaultSpoolRoot();

// Creates the folder and every missing folder above it; true when it is a folder afterwards.
bool MakeFolders(const std::string& path);

// Creates the folder alone; true when it is a folder afterwards.
bool MakeFolder(const std::string& path);

// The names in the folder; none when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

enum class NewFile { kWritten, kTaken, kFailed };

// Creates `path`, which must not exist yet (kTaken when it does), and writes all of `bytes` to it
// unchanged. On any other failure the file is removed again.
NewFile CreateNewFile(const std::string& path, std::string_view bytes);

// Removes the file; false when it cannot.
bool RemoveFile(const std::string& path);

}  // namespace corvapi
