#include "platform/version/file_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/scratch_folder.h"
#include "platform/version/elf_section.h"
#include "platform/version/version_record.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

std::string VersionOf(const char* path) {
  std::string text = "left over";
  FileVersionText(path, text);
  return text;
}

std::uint64_t Little(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t k = width; k-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// A copy of this test program, stamped like any other, to be altered by a case.
class FileVersionOfACopyTest : public testing::Test {
 protected:
  void SetUp() override {
    bytes_ = ReadBytes(fs::read_symlink("/proc/self/exe"));
    const int fd = ::open("/proc/self/exe", O_RDONLY);
    const auto section = FindElfSection(fd, version_record::kSectionName);
    ::close(fd);
    ASSERT_TRUE(section.has_value());
    ASSERT_EQ(section->size, version_record::kSize);
    record_ = static_cast<std::size_t>(section->offset);
  }
  std::string Version() {
    WriteBytes(copy_, bytes_);
    return VersionOf(copy_.c_str());
  }

  ScratchFolder folder_{"version"};
  const fs::path copy_ = folder_.Path() / "program";
  std::string bytes_;
  std::size_t record_ = 0;  // where the version record lies in the file
};

TEST(FileVersionTextTest, ReadsTheProjectVersionFromTheRunningProgramAndFromItsFile) {
  EXPECT_EQ(VersionOf(nullptr), HALYARD_PROJECT_VERSION);
  EXPECT_EQ(VersionOf(fs::read_symlink("/proc/self/exe").c_str()), HALYARD_PROJECT_VERSION);
}

TEST(FileVersionTextTest, FilesWithoutAVersionGiveUndefined) {
  const ScratchFolder scratch("version");
  const fs::path& folder = scratch.Path();
  WriteBytes(folder / "text", "not a program\n");
  WriteBytes(folder / "empty", "");
  WriteBytes(folder / "elf-header-only", std::string("\x7F"
                                                     "ELF\x02\x01\x01",
                                                     7) +
                                             std::string(57, '\0'));
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);  // must not wait for a writer
  for (const fs::path& path :
       {fs::path(HALYARD_UNSTAMPED_PROGRAM), folder / "text", folder / "empty",
        folder / "elf-header-only", folder / "missing", folder, folder / "pipe"}) {
    EXPECT_EQ(VersionOf(path.c_str()), "Undefined") << path;
  }
}

TEST_F(FileVersionOfACopyTest, PrintsEachPartInFullUnsigned16BitDecimal) {
  struct Case {
    std::uint16_t major, minor, build, revision;
    const char* text;
  };
  for (const Case& c : {Case{65535, 0, 10, 65535, "65535.0.10.65535"},
                        Case{2, 10, 300, 4000, "2.10.300.4000"}, Case{0, 0, 0, 0, "0.0.0.0"}}) {
    const auto record = version_record::Make(c.major, c.minor, c.build, c.revision);
    bytes_.replace(record_, record.size(), std::string(record.begin(), record.end()));
    EXPECT_EQ(Version(), c.text);
  }
}

TEST_F(FileVersionOfACopyTest, ADamagedRecordGivesUndefinedWithTheErrorCode) {
  bytes_[record_] = 'X';
  EXPECT_EQ(Version(), "Undefined, error 22");
}

TEST_F(FileVersionOfACopyTest, ARecordBeyondTheEndOfTheFileGivesUndefinedWithTheErrorCode) {
  // Points the version section's header past the end of the file.
  ASSERT_EQ(bytes_[4], 2);  // 64-bit, little endian, as built here
  ASSERT_EQ(bytes_[5], 1);
  const std::uint64_t shoff = Little(bytes_, 0x28, 8);
  const std::uint64_t entry = Little(bytes_, 0x3A, 2);
  const std::uint64_t count = Little(bytes_, 0x3C, 2);
  bool patched = false;
  for (std::uint64_t k = 0; k < count && !patched; ++k) {
    const std::size_t at = static_cast<std::size_t>(shoff + k * entry + 0x18);
    if (Little(bytes_, at, 8) != record_) continue;
    const std::uint64_t beyond = bytes_.size() + 4096;
    for (std::size_t b = 0; b < 8; ++b)
      bytes_[at + b] = static_cast<char>((beyond >> (8 * b)) & 0xFF);
    patched = true;
  }
  ASSERT_TRUE(patched);
  EXPECT_EQ(Version(), "Undefined, error 5");
}

TEST_F(FileVersionOfACopyTest, ATruncatedProgramGivesUndefined) {
  bytes_.resize(bytes_.size() / 2);  // the section headers lie at the end
  EXPECT_EQ(Version(), "Undefined");
}

}  // namespace
}  // namespace halyard::test
