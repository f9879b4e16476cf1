#pragma once
// Runs a shell command line for the tests and keeps what it printed.

#include <string>

namespace halyard::test {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output, and standard error after it when asked
};

CommandResult RunCommand(const std::string& commandLine, bool withStderr = true);

// Runs the command and throws std::runtime_error with its output when it fails.
std::string RunOrThrow(const std::string& commandLine);

}  // namespace halyard::test
