#include "support/os.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include "common/scratch_folder.h"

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

#ifdef _WIN32
constexpr int kBinary = _O_BINARY;
#else
constexpr int kBinary = 0;
#endif

// Line ends and every byte value go through unchanged, across more than one read's worth.
TEST(WholeReadWriteTest, AFileWrittenInPiecesReadsBackByteForByte) {
  const ScratchFolder folder;
  const std::string path = folder / "pieces.bin";
  std::string bytes;
  for (int k = 0; k < 300000; ++k) bytes += static_cast<char>(k % 256);
  bytes += "\r\n\n\x1A";
  const std::string_view all(bytes);
  const std::string_view pieces[] = {all.substr(0, 1), all.substr(1, 0), all.substr(1, 70000),
                                     all.substr(70001)};

  FileDescriptor out = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC | kBinary, 0600);
  ASSERT_TRUE(out);
  EXPECT_TRUE(WriteAll(out.Get(), pieces));
  EXPECT_TRUE(out.Close());

  const FileDescriptor in = OpenFile(path, O_RDONLY | kBinary);
  ASSERT_TRUE(in);
  std::string read = "kept:";
  EXPECT_TRUE(ReadAll(in.Get(), read));
  EXPECT_TRUE(read == "kept:" + bytes);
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
