// FileVersionText over the version resource that the build gives each program.
#include "platform/version/file_version.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/scratch_folder.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

std::string VersionOf(const std::string& path) {
  std::string text = "left over";
  FileVersionText(path.c_str(), text);
  return text;
}

std::string ProgramFile() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, n);
}

class FileVersionWinTest : public testing::Test {
 protected:
  ScratchFolder scratch_{"version"};
  const fs::path folder_ = scratch_.Path();
};

TEST_F(FileVersionWinTest, ReadsTheProjectVersionFromTheRunningProgramAndFromItsFile) {
  std::string text = "left over";
  FileVersionText(nullptr, text);
  EXPECT_EQ(text, HALYARD_PROJECT_VERSION);
  EXPECT_EQ(VersionOf(ProgramFile()), HALYARD_PROJECT_VERSION);
  EXPECT_EQ(VersionOf(HALYARD_STAMPED_PROGRAM), HALYARD_PROJECT_VERSION);
}

TEST_F(FileVersionWinTest, FilesWithoutAVersionGiveUndefined) {
  WriteBytes(folder_ / "text.exe", "not a program\r\n");
  WriteBytes(folder_ / "empty.exe", "");
  for (const fs::path& path : {fs::path(HALYARD_UNSTAMPED_PROGRAM), folder_ / "text.exe",
                               folder_ / "empty.exe", folder_ / "missing.exe", folder_}) {
    EXPECT_EQ(VersionOf(path.string()), "Undefined") << path;
  }
}

// A copy of this program whose fixed file information says another version.
TEST_F(FileVersionWinTest, PrintsEachPartInFullUnsigned16BitDecimal) {
  std::string bytes = ReadBytes(ProgramFile());
  // The resource's key, in UTF-16, then VS_FIXEDFILEINFO, whose first field is its signature.
  const std::wstring key = L"VS_VERSION_INFO";
  const std::size_t resource =
      bytes.find(std::string(reinterpret_cast<const char*>(key.c_str()), 2 * key.size()));
  ASSERT_NE(resource, std::string::npos);
  const std::uint32_t signature = 0xFEEF04BD;
  const std::size_t at =
      bytes.find(std::string(reinterpret_cast<const char*>(&signature), 4), resource);
  ASSERT_NE(at, std::string::npos);
  struct Case {
    std::uint16_t major, minor, build, revision;
    const char* text;
  };
  for (const Case& c : {Case{65535, 0, 10, 65535, "65535.0.10.65535"},
                        Case{2, 10, 300, 4000, "2.10.300.4000"}, Case{0, 0, 0, 0, "0.0.0.0"}}) {
    const std::uint32_t most = (std::uint32_t{c.major} << 16) | c.minor;
    const std::uint32_t least = (std::uint32_t{c.build} << 16) | c.revision;
    std::memcpy(bytes.data() + at + 8, &most,
                4);  // dwFileVersionMS, after signature and struct version
    std::memcpy(bytes.data() + at + 12, &least, 4);
    const fs::path copy = folder_ / "copy.exe";
    WriteBytes(copy, bytes);
    EXPECT_EQ(VersionOf(copy.string()), c.text);
  }
}

}  // namespace
}  // namespace halyard::test
