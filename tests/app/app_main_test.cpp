// The window program started from a shell: it answers --help and --version without a display,
// and without one it says so and exits 1 rather than aborting.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/run_program.h"

namespace halyard::test {
namespace {

using Ran = ProgramResult;

// No display of any kind, and no platform chosen.
const std::vector<std::string> kNoDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

Ran RunWindow(const std::vector<std::string>& args, std::vector<std::string> env) {
  return RunProgram(HALYARD_WINDOW, args, {.env = std::move(env)});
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
