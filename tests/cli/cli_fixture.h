#pragma once
// The command line run as a tester scripts it: the real executable, real files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_program.h"

namespace halyard::test {

namespace fs = std::filesystem;

struct CliResult {
  int exitCode = -1;
  std::string out, err;
};

inline std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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
  return at == std::string::npos ? std::string() : out.substr(at + 7, out.find('\n', at) - at - 7);
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("halyard-cli-" + std::to_string(CurrentProcessId()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the command line; `env` holds "NAME=value" settings for it alone.
  CliResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    CliResult r;
    r.exitCode =
        RunProgram(HALYARD_CLI, args, (dir_ / "stdout").string(), (dir_ / "stderr").string(), env);
    r.out = TextLines(Slurp(dir_ / "stdout"));
    r.err = TextLines(Slurp(dir_ / "stderr"));
    return r;
  }

  fs::path dir_;
};

}  // namespace halyard::test
