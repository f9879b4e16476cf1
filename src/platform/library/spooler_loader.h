#pragma once
// The spooler's API library, loaded with the dynamic loader for the length of one run.

#include <memory>
#include <string>

#include "output/virtual_printer.h"

namespace halyard {

#ifdef _WIN32
inline constexpr const char* kSpoolerLibraryFile = "corvapi.dll";
#else
inline constexpr const char* kSpoolerLibraryFile = "libcorvapi.so";
#endif

// A loader of `libraryFile`: a bare name is looked for beside the running program, then in the
// system's library path, never in the current folder; a path with a folder in it is taken from
// the program's folder when relative, as it stands when absolute. Each Load opens the library
// anew and the object it gives closes it.
//
// Failures read "LoadLibrary error " or "GetProcAddress error " and the error code in unsigned
// decimal. Here the code is errno as the failing call left it (0 when it gave none), followed by
// ": " and the system's own explanation, e.g. "LoadLibrary error 0: libcorvapi.so: cannot open
// shared object file: No such file or directory". On Windows it is GetLastError's code alone,
// e.g. "LoadLibrary error 126" for a missing library, "GetProcAddress error 127" for a missing
// entry point; there the bare name is looked for with LoadLibraryExA in the program's folder and
// the system folder only, and the name is in the ANSI code page.
std::unique_ptr<SpoolerLoader> MakeSpoolerLoader(std::string libraryFile = kSpoolerLibraryFile);

}  // namespace halyard
