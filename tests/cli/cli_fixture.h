#pragma once
// The command line run as a tester scripts it: the real executable, real files.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "common/scratch_folder.h"
#include "manifest/manifest_reader.h"

namespace halyard::test {

namespace fs = std::filesystem;

using CliResult = ProgramResult;

inline std::string Slurp(const fs::path& p) {
  return ReadBytes(p);
}

// What the program writes as text, its lines ended by line feeds (Windows ends them with CR LF).
inline std::string TextLines(std::string text) {
#ifdef _WIN32
  std::string lines;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) lines += text[k];
  }
  return lines;
#else
  return text;
#endif
}

// The seed a run's summary names.
inline std::string SummarySeed(const std::string& out) {
  const auto at = out.rfind(", seed ");
  return at == std::string::npos ? std::string()
                                 : out.substr(at + 7, out.find_first_of(" \n", at + 7) - at - 7);
}

class CliTest : public testing::Test {
 protected:
  // Runs the command line; `env` holds "NAME=value" settings for it alone.
  CliResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    CliResult r = RunProgram(HALYARD_CLI, args, {.env = env});
    r.out = TextLines(r.out);
    r.err = TextLines(r.err);
    return r;
  }
  // Runs the command line in the scratch folder, so that the names it records are relative.
  // `timeout`, when given, ends a run that waits longer (exit code -1).
  CliResult RunHere(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                    std::chrono::milliseconds timeout = {}) {
    CliResult r = RunProgram(HALYARD_CLI, args, {.env = env, .folder = dir_, .timeout = timeout});
    r.out = TextLines(r.out);
    r.err = TextLines(r.err);
    return r;
  }
  // The manifest the scratch folder holds as `name`.
  Manifest Read(const std::string& name) { return ParseManifest(Slurp(dir_ / name)); }

  ScratchFolder folder_{"cli"};
  const fs::path dir_ = folder_.Path();
};

}  // namespace halyard::test
