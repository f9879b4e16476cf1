/*
 * Passes a line to the shell through popen and reads its output to the end before pclose collects
 * the exit status; the throwing variant builds on this and hands back the output alone.
 */
#include "command.h"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

namespace halyard::test {

CommandResult RunCommand(const std::string& commandLine, bool withStderr) {
  CommandResult result;
  const std::string line = withStderr ? commandLine + " 2>&1" : commandLine + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return result;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit code and is reported as -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string RunOrThrow(const std::string& commandLine) {
  CommandResult result = RunCommand(commandLine);
  if (result.exitCode != 0) {
    throw std::runtime_error(commandLine + " failed (" + std::to_string(result.exitCode) +
                             "): " + result.output);
  }
  return std::move(result.output);
}

}  // namespace halyard::test
