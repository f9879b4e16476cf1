// The dynamic loader of the spooler library: where it looks, what it says when it fails, and
// that it lets the library go.

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/run_program.h"
#include "platform/library/spooler_loader.h"
#include "spool_fixture.h"

namespace fs = std::filesystem;
using ::testing::StartsWith;

namespace halyard::test {
namespace {

TEST(SpoolerLoader, FailuresCarryTheCodeAndTheSystemsExplanation) {
  const std::string noEntry = SPOOLER_NOENTRY_LIB;
  const struct {
    std::string file;
    std::string message;  // the whole message, or its start when it ends in "..."
  } cases[] = {
      {"libhalyard-absent.so",
       "LoadLibrary error 0: libhalyard-absent.so: cannot open shared object file..."},
      {"/nonexistent/libcorvapi.so",
       "LoadLibrary error 0: /nonexistent/libcorvapi.so: cannot open shared object file..."},
      {"lib/libcorvapi.so", "LoadLibrary error 2: lib/libcorvapi.so: No such file or directory"},
      {noEntry, "GetProcAddress error 0: " + noEntry + ": undefined symbol: _maicomm4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto loaded = halyard::MakeSpoolerLoader(c.file)->Load();
    EXPECT_TRUE(loaded.Failed());
    if (c.message.ends_with("...")) {
      EXPECT_THAT(loaded.Message(), StartsWith(c.message.substr(0, c.message.size() - 3)));
    } else {
      EXPECT_EQ(loaded.Message(), c.message);
    }
  }
  // The library without the entry point was opened, and let go again.
  EXPECT_FALSE(IsMapped(noEntry));
}

TEST(SpoolerLoader, TakesTheLibraryBesideTheProgramAndReleasesItWhenDone) {
  ASSERT_FALSE(IsMapped(SpoolerBesideProgram()));
  auto loaded = halyard::MakeSpoolerLoader()->Load();
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();
  ASSERT_NE(*loaded, nullptr);
  EXPECT_EQ(FileOfEntry(**loaded), SpoolerBesideProgram());
  EXPECT_TRUE(IsMapped(SpoolerBesideProgram()));
  loaded->reset();
  EXPECT_FALSE(IsMapped(SpoolerBesideProgram()));

  // An absolute path from the setting is taken as it stands.
  const auto absolute = halyard::MakeSpoolerLoader(SPOOLER_CORVAPI_LIB)->Load();
  ASSERT_TRUE(absolute.Ok()) << absolute.Message();
  EXPECT_EQ(FileOfEntry(**absolute), SPOOLER_CORVAPI_LIB);
}

TEST(SpoolerLoader, NeverLooksInTheCurrentFolder) {
  ScratchFolder here;
  WriteBytes(here.Path() / "libcorvapi.so", "not a library");
  fs::copy_file(SPOOLER_CORVAPI_LIB, here.Path() / "libhalyard-cwd.so");
  const ScopedCurrentFolder cwd(here.Path());

  const auto beside = halyard::MakeSpoolerLoader()->Load();
  ASSERT_TRUE(beside.Ok()) << beside.Message();
  EXPECT_EQ(FileOfEntry(**beside), SpoolerBesideProgram());

  EXPECT_THAT(halyard::MakeSpoolerLoader("libhalyard-cwd.so")->Load().Message(),
              StartsWith("LoadLibrary error 0: libhalyard-cwd.so: cannot open shared object file"));
  EXPECT_EQ(halyard::MakeSpoolerLoader("./libhalyard-cwd.so")->Load().Message(),
            "LoadLibrary error 2: ./libhalyard-cwd.so: No such file or directory");
  EXPECT_FALSE(IsMapped(here.Path() / "libhalyard-cwd.so"));
}

// Runs the probe in `folder` with LD_LIBRARY_PATH set to `searchPath` (unset when empty): what
// it says, without the line end.
std::string Probe(const fs::path& folder, const std::string& searchPath, const std::string& file) {
  const ProgramResult run =
      RunProgram(SPOOLER_LOAD_PROBE, {file},
                 {.env = {searchPath.empty() ? "LD_LIBRARY_PATH" : "LD_LIBRARY_PATH=" + searchPath},
                  .folder = folder});
  std::string output = run.out + run.err;
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// A stray colon in LD_LIBRARY_PATH means the current folder to the dynamic loader; the library
// must still not come from there.
TEST(SpoolerLoader, LibraryPathIsSearchedButNotThroughTheCurrentFolder) {
  ScratchFolder base;
  const fs::path here = base.Path() / "here";
  const fs::path elsewhere = base.Path() / "elsewhere";
  for (const fs::path& folder : {here, elsewhere}) {
    fs::create_directory(folder);
    fs::copy_file(SPOOLER_CORVAPI_LIB, folder / "libhalyard-probe.so");
  }
  const std::string loadedElsewhere = "loaded " + (elsewhere / "libhalyard-probe.so").string();
  const std::string refused =
      "LoadLibrary error 2: libhalyard-probe.so: found only through a folder relative to the "
      "current "
      "one (LD_LIBRARY_PATH); not loaded";
  const struct {
    std::string searchPath;
    std::string output;
  } cases[] = {
      {"",
       "LoadLibrary error 0: libhalyard-probe.so: cannot open shared object file: No such file or "
       "directory"},
      {elsewhere.string(), loadedElsewhere},
      {":" + elsewhere.string(), loadedElsewhere},
      {elsewhere.string() + ":", loadedElsewhere},
      {":", refused},
      {".", refused},
      {"/nonexistent:.", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("LD_LIBRARY_PATH=" + c.searchPath);
    EXPECT_EQ(Probe(here, c.searchPath, "libhalyard-probe.so"), c.output);
  }
}

}  // namespace
}  // namespace halyard::test
