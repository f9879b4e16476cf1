// The window program started from a shell: it answers --help and --version without a display,
// and without one it says so and exits 1 rather than aborting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/run_program.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int exitCode = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// No display of any kind, and no platform chosen.
const std::vector<std::string> kNoDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

Ran RunWindow(const std::vector<std::string>& args, std::vector<std::string> env) {
  const fs::path dir = fs::temp_directory_path();
  const std::string tag = "halyard-app-" + std::to_string(CurrentProcessId());
  const fs::path out = dir / (tag + ".out"), err = dir / (tag + ".err");
  Ran r;
  r.exitCode = RunProgram(HALYARD_WINDOW, args, out.string(), err.string(), env);
  r.out = Slurp(out);
  r.err = Slurp(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

TEST(WindowCommandLine, HelpAndVersionNeedNoDisplay) {
  for (const char* help : {"--help", "-h"}) {
    const Ran r = RunWindow({help}, kNoDisplay);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Usage: halyard [OPTION]...\n", 0), 0u) << r.out;
  }
  const Ran r = RunWindow({"--version"}, kNoDisplay);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "halyard 1.4.0.0\n");
}

TEST(WindowCommandLine, WithoutADisplayItSaysSoAndExitsOne) {
  Ran r = RunWindow({}, kNoDisplay);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("halyard: no display to open the window on", 0), 0u) << r.err;
  // A display that is named but not there: the platform's own word, no abort.
  r = RunWindow({}, {"DISPLAY=:97", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("halyard: could not connect to display :97"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace halyard::test
