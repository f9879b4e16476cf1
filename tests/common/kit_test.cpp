// The kit's own promises where a fault would go unseen by the cases that use it: a scratch
// folder goes whole, yet never reaches through a link; a program gets its arguments, its
// environment and its folder as asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/environment.h"
#include "common/run_program.h"
#include "common/scratch_folder.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFolderTest, GoesWithAllItHoldsButLeavesWhatItLinksTo) {
  const ScratchFolder outside("kit-outside");
  WriteBytes(outside.Path() / "kept", "kept");
#ifndef _WIN32
  constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;
#endif
  fs::path kept;
  {
    const ScratchFolder folder("kit");
    kept = folder.Path();
    fs::create_directories(folder.Path() / "closed" / "inner");
    WriteBytes(folder.Path() / "closed" / "inner" / "file", "x");
    WriteBytes(folder.Path() / "read-only", "x");
    fs::permissions(folder.Path() / "read-only", fs::perms::owner_read);
    fs::permissions(folder.Path() / "closed" / "inner", fs::perms::none);
    fs::permissions(folder.Path() / "closed", fs::perms::none);
#ifndef _WIN32
    fs::create_directory_symlink(outside.Path(), folder.Path() / "link");
    fs::permissions(outside.Path(), kReadOnly);
#endif
  }
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_EQ(ReadBytes(outside.Path() / "kept"), "kept");
#ifndef _WIN32
  EXPECT_EQ(fs::status(outside.Path()).permissions() & fs::perms::all, kReadOnly)
      << "the rights of a folder the scratch folder only linked to";
  fs::permissions(outside.Path(), fs::perms::owner_all);
#endif
}

TEST(RunProgramTest, TheProgramGetsItsArgumentsEnvironmentAndFolderAsAsked) {
  const ScratchFolder folder("kit-run");
  // Arguments beyond ASCII are left to the command line's cases: on Windows this probe reads
  // them in the system's code page.
  const std::vector<std::string> args = {"", "two words", "a \"quote\"", "back\\slash\\"};
  std::string listed;
  for (const std::string& a : args) listed += "[" + a + "]\n";
  const std::u8string start = fs::canonical(folder.Path()).u8string();
  const std::string startText(start.begin(), start.end());

  const ScopedEnv inherited("HALYARD_KIT_VALUE", "inherited");
  const struct {
    RunOptions options;
    std::string firstLine, lastLine;
  } cases[] = {
      {{}, fs::current_path().string(), "inherited"},
      {{.env = {"HALYARD_KIT_VALUE=given"}, .folder = folder.Path()}, startText, "given"},
      {{.env = {"HALYARD_KIT_VALUE"}}, fs::current_path().string(), "unset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastLine);
    const ProgramResult run = RunProgram(HALYARD_KIT_PROBE, args, c.options);
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.err, "errors");
    std::string out = run.out;
    for (std::size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
    EXPECT_EQ(out, c.firstLine + "\n" + listed + c.lastLine + "\n");
  }
  EXPECT_THROW(OutputOf(HALYARD_KIT_PROBE, {}), std::runtime_error) << "exit code 7";
}

}  // namespace
}  // namespace halyard::test
