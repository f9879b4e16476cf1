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
// Failures read "LoadLibrary error " or "GetProcAddress error ", the error code in unsigned
// decimal (errno as the failing call left it, 0 when it gave none), ": " and the system's own
// explanation, e.g. "LoadLibrary error 0: libcorvapi.so: cannot open shared object file: No
// such file or directory".
std::unique_ptr<SpoolerLoader> MakeSpoolerLoader(std::string libraryFile = kSpoolerLibraryFile);

}  // namespace halyard
