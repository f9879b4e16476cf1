#include "common/run_program.h"

#include <stdexcept>
#include <utility>

#include "common/scratch_folder.h"

namespace halyard::test {

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const RunOptions& options) {
  const ScratchFolder streams("run");
  ProgramResult result;
  result.exitCode =
      RunProgramTo(program, args, options, streams.Path() / "out", streams.Path() / "err");
  result.out = ReadBytes(streams.Path() / "out");
  result.err = ReadBytes(streams.Path() / "err");
  return result;
}

std::string OutputOf(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  ProgramResult result = RunProgram(program, args, options);
  if (result.exitCode != 0) {
    std::string command = program;
    for (const std::string& a : args) command += " " + a;
    throw std::runtime_error(command + " failed (" + std::to_string(result.exitCode) +
                             "): " + result.err + result.out);
  }
  return std::move(result.out);
}

}  // namespace halyard::test
