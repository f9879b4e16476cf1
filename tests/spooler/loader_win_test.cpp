// The Windows loader of the spooler library: the codes it reports, where it looks and where it
// never looks, and that it lets the library go.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/library/spooler_loader.h"
#include "spool_fixture.h"

namespace fs = std::filesystem;

namespace halyard::test {
namespace {

TEST(SpoolerLoader, FailuresCarryTheWindowsErrorCode) {
  ScratchFolder empty;
  const std::string noEntry = SPOOLER_NOENTRY_LIB;
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {"halyard-absent.dll", "LoadLibrary error 126"},  // ERROR_MOD_NOT_FOUND
      {(empty.Path() / "corvapi.dll").string(), "LoadLibrary error 126"},
      {"missing\\corvapi.dll", "LoadLibrary error 126"},  // not beside the program
      {"", "LoadLibrary error 126"},
      {noEntry, "GetProcAddress error 127"},  // ERROR_PROC_NOT_FOUND
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto loaded = halyard::MakeSpoolerLoader(c.file)->Load();
    EXPECT_TRUE(loaded.Failed());
    EXPECT_EQ(loaded.Message(), c.message);
  }
  // The library without the entry point was loaded, and let go again.
  EXPECT_FALSE(IsMapped(noEntry));
}

TEST(SpoolerLoader, TakesTheLibraryBesideTheProgramAndReleasesItWhenDone) {
  ASSERT_TRUE(fs::exists(SpoolerBesideProgram()));
  ASSERT_FALSE(IsMapped(SpoolerBesideProgram()));
  auto loaded = halyard::MakeSpoolerLoader()->Load();
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();
  ASSERT_NE(*loaded, nullptr);
  EXPECT_TRUE(fs::equivalent(FileOfEntry(**loaded), SpoolerBesideProgram()))
      << FileOfEntry(**loaded);
  EXPECT_TRUE(IsMapped(SpoolerBesideProgram()));
  loaded->reset();
  EXPECT_FALSE(IsMapped(SpoolerBesideProgram()));

  // A path from the setting is taken as it stands, forward slashes and all.
  const auto absolute = halyard::MakeSpoolerLoader(SPOOLER_CORVAPI_LIB)->Load();
  ASSERT_TRUE(absolute.Ok()) << absolute.Message();
  EXPECT_TRUE(fs::equivalent(FileOfEntry(**absolute), SPOOLER_CORVAPI_LIB))
      << FileOfEntry(**absolute);
}

// A library planted in the current folder or in a folder of PATH is never loaded, and does not
// stand in for the one beside the program.
TEST(SpoolerLoader, NeverLooksInTheCurrentFolderNorInPath) {
  ScratchFolder here;
  WriteBytes(here.Path() / "corvapi.dll", "not a library");
  fs::copy_file(SPOOLER_CORVAPI_LIB, here.Path() / "halyard-planted.dll");
  const ScopedCurrentFolder cwd(here.Path());
  const char* path = std::getenv("PATH");
  const ScopedEnv searchPath("PATH", here.Path().string() + ";" + (path ? path : ""));

  const auto beside = halyard::MakeSpoolerLoader()->Load();
  ASSERT_TRUE(beside.Ok()) << beside.Message();
  EXPECT_TRUE(fs::equivalent(FileOfEntry(**beside), SpoolerBesideProgram()));

  EXPECT_EQ(halyard::MakeSpoolerLoader("halyard-planted.dll")->Load().Message(),
            "LoadLibrary error 126");
  EXPECT_EQ(halyard::MakeSpoolerLoader(".\\halyard-planted.dll")->Load().Message(),
            "LoadLibrary error 126");
  EXPECT_FALSE(IsMapped(here.Path() / "halyard-planted.dll"));
}

}  // namespace
}  // namespace halyard::test
