#pragma once
// Runs a program as a process of its own, as a tester's script would, and waits for it.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace halyard::test {

// How a program starts beyond its arguments.
struct RunOptions {
  // Changes to this process's environment: "NAME=value" sets NAME (an empty value included),
  // "NAME" alone removes it.
  std::vector<std::string> env{};
  // The folder it starts in; this process's current folder when empty.
  std::filesystem::path folder{};
  // When above zero, how long it may run: it is killed then, and its exit code is -1.
  std::chrono::milliseconds timeout{0};
};

// What a run left: the exit code (on Windows, the status a crash ends it with; -1 when it
// could not be started or was ended by a signal) and its output and errors as bytes.
struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Starts `program` (a path; elsewhere than on Windows a name without a folder is looked up in
// PATH) with `args` (UTF-8; each reaches the program as one argument, whatever it holds) and
// its input empty, and waits for it.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const RunOptions& options = {});

// The same, its output and errors written to the two files (made or emptied); gives the exit
// code.
int RunProgramTo(const std::string& program, const std::vector<std::string>& args,
                 const RunOptions& options, const std::filesystem::path& outputFile,
                 const std::filesystem::path& errorFile);

// The output of a run that must succeed; throws std::runtime_error with the command, its exit
// code and its errors when it does not.
std::string OutputOf(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

}  // namespace halyard::test
