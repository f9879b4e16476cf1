#pragma once
// The spool folder: one folder per host and printer name under a root of the tester's choice,
// one numbered pair of files per call.

#include <string>
#include <string_view>

namespace corvapi {

// CORVAPI_SPOOL_DIR when set and not empty; else "corvapi" in $XDG_RUNTIME_DIR, in
// $XDG_CACHE_HOME, in ~/.cache, or /tmp/corvapi-<uid>, the first that can be had.
std::string SpoolRoot();

// A name from the caller as one safe folder name, the same on every system: letters, digits,
// '-', '_' and '.' stay, every other byte (and a leading or closing '.') becomes %XX, and so does
// the first letter of a name Windows keeps for a device ("nul" becomes "%6Eul"); the empty name
// becomes "%00".
std::string FolderName(std::string_view name);

// A name from the caller for one line of a record: '%', control bytes and DEL become %XX.
std::string LineText(std::string_view text);

// Creates <root>/<host>/<name> as needed and gives its path; empty on failure.
std::string PrinterFolder(const std::string& root, std::string_view host, std::string_view name);

// Writes `bytes` to the new file `path` (never over an existing one). False on any failure,
// the file then removed.
bool WriteNewFile(const std::string& path, std::string_view bytes);

// Reserves the next free call number in `folder` by creating its "<number>.txt" with `text`.
// Gives the number (from 1), or 0 when nothing could be written.
long StoreText(const std::string& folder, std::string_view text);

// "000001": the call number as its files are named.
std::string CallStem(long number);

}  // namespace corvapi
