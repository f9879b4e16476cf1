// A channel that cannot be had ends the run before its first batch, saying what the system said
// and what would do.
#ifndef _WIN32
#include <algorithm>

#include "cli_fixture.h"

namespace halyard::test {
namespace {

// A copy of the program without the stand-in beside it, as an installation has it: the stand-in
// of the build is found there, else the system's library path has no spooler library.
TEST_F(CliTest, ASpoolerLibraryThatWillNotLoadSaysWhyAndHowToNameTheStandIn) {
  const fs::path program = dir_ / "bin" / "halyard-cli";
  fs::create_directories(program.parent_path());
  fs::copy_file(HALYARD_CLI, program);
  fs::permissions(program, fs::perms::owner_all);
  const std::vector<std::string> run = {"--channel", "virtual", "--count", "1", "--quiet"};
  const std::vector<std::string> env = {"LD_LIBRARY_PATH", "CORVAPI_SPOOL_DIR=" + dir_.string()};

  CliResult r = RunProgram(program.string(), run, {.env = env});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err,
            "halyard-cli: LoadLibrary error 0: libcorvapi.so: cannot open shared object file: No "
            "such file or directory; --spooler-library FILE names the library to load (an "
            "installation keeps the stand-in, which records each call instead of signing, in " +
                std::string(HALYARD_STAND_IN_INSTALLED) + " below its prefix)\n");

  // Installed where an installation puts it, the stand-in is named by its file.
  const fs::path standIn = dir_ / HALYARD_STAND_IN_INSTALLED / "libcorvapi.so";
  fs::create_directories(standIn.parent_path());
  fs::copy_file(HALYARD_STAND_IN_FILE, standIn);
  r = RunProgram(program.string(), run, {.env = env});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("; --spooler-library FILE names the library to load; the stand-in, which "
                       "records each call instead of signing, is " +
                       standIn.lexically_normal().string() + "\n"),
            std::string::npos)
      << r.err;
  std::vector<std::string> named = run;
  named.insert(named.end(), {"--spooler-library", standIn.string()});
  r = RunProgram(program.string(), named, {.env = env});
  EXPECT_EQ(r.exitCode, 0) << r.err;

  // A library named that will not load is told in the loader's words alone.
  named.back() = (dir_ / "none.so").string();
  r = RunProgram(program.string(), named, {.env = env});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "halyard-cli: LoadLibrary error 0: " + (dir_ / "none.so").string() +
                       ": cannot open shared object file: No such file or directory\n");

  // A run that made nothing has no summary line beside its reason; the JSON one says so.
  named.erase(std::find(named.begin(), named.end(), "--quiet"));
  r = RunProgram(program.string(), named, {.env = env});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "");
  named.insert(named.end(), {"--summary", "json"});
  r = RunProgram(program.string(), named, {.env = env});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.out.find(R"("ended":"not started","exit":3,)"), std::string::npos) << r.out;
}
}  // namespace
}  // namespace halyard::test
#endif
