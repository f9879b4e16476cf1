#include "support/os.h"

#include <gtest/gtest.h>

namespace halyard::test {
namespace {

// The root and a bare name are their own folders' fixed points, which a walk up a path stops at.
TEST(ParentFolderTest, TakesWhatComesBeforeTheLastSeparatorAndKeepsTheRootWhole) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"/usr/lib/libx.so", "/usr/lib"},
      {"relative/dir/file", "relative/dir"},
      {"folder/", "folder"},
      {"/file", "/"},
      {"/", "/"},
      {"file", "."},
      {"", "."},
#ifdef _WIN32
      {"C:\\Program Files\\halyard.exe", "C:\\Program Files"},
      {"C:\\halyard.exe", "C:\\"},
      {"C:/halyard.exe", "C:/"},
      {"C:\\", "C:\\"},
      {"mixed\\seps/file", "mixed\\seps"},
      {"\\\\server\\share\\file", "\\\\server\\share"},
#else
      {"back\\slash", "."},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(ParentFolder(c.path), c.folder) << c.path;
}

TEST(ProgramFolderTest, IsTheAbsoluteFolderOfTheRunningProgram) {
  const std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  EXPECT_EQ(ProgramFolder(), ParentFolder(path));
}

}  // namespace
}  // namespace halyard::test
