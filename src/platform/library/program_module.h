#pragma once
// A module of the program's own (a shared library that only the program opens, and only when it
// is needed), looked for in the program's own folder only: beside the program in the build
// tree, in its private library folder when installed. Opened once and never closed: the code of
// what the module makes is the module's, and the libraries it brings (Qt's) are not made to be
// unloaded from a running program.

#include <string>

#include "support/outcome.h"

// A module's entry, the one symbol it exports.
#if defined(__GNUC__) && !defined(_WIN32)
#define HALYARD_MODULE_ENTRY [[gnu::visibility("default")]]
#else
#define HALYARD_MODULE_ENTRY
#endif

namespace halyard {

struct ProgramModule {
  std::string subject;          // how its messages begin: "The printer channel's module"
  std::string program;          // the program that installs it: "halyard-cli"
  std::string file;             // its file's name
  std::string installedFolder;  // its folder in an installation, relative to the program's
  std::string entry;            // the one function looked up in it
};

// The address of the module's entry; a failure that says what is missing or unfit, and where.
Result<void*> OpenProgramModule(const ProgramModule& module);

}  // namespace halyard
