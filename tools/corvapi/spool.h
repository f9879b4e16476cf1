#pragma once
// The spool folder: one folder per host and printer name under a root of the tester's choice,
// one numbered pair of files per call.

#include <string>
#include <string_view>

#include "support/outcome.h"

namespace corvapi {

// CORVAPI_SPOOL_DIR when set and not empty, taken as it is; else the default of the system
// (DefaultSpoolRoot): on Windows "corvapi" in the local application data or the temporary
// folder, elsewhere "corvapi" in $XDG_RUNTIME_DIR, in the cache folder ($XDG_CACHE_HOME, else
// .cache in the home), or corvapi-<uid> in $TMPDIR or /tmp, the first that is or can be made this
// user's alone. Failed, with the reason, when none can be had.
halyard::Result<std::string> SpoolRoot();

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

// Takes back a call that StoreText spooled and that failed afterwards: removes its text file and
// lets the number be taken again. False when the file cannot be removed.
bool ForgetText(const std::string& folder, long number);

// "000001": the call number as its files are named.
std::string CallStem(long number);

}  // namespace corvapi
