#pragma once
// Runs a program as a process of its own, as a tester's script would, and waits for it.

#include <string>
#include <vector>

namespace halyard::test {

// Starts `program` with `args` (UTF-8; each reaches the program as one argument, whatever it
// holds), its input empty and its output and errors written to the two files, in this
// process's environment changed by `env` ("NAME=value", an empty value included). Gives its
// exit code (on Windows, the status a crash ends it with), or -1 when it could not be started
// or was ended by a signal.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& outputFile, const std::string& errorFile,
               const std::vector<std::string>& env = {});

// This process's id, to name scratch folders apart.
unsigned long CurrentProcessId();

}  // namespace halyard::test
