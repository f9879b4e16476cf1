#pragma once
// Scratch folders and whole files: a fresh folder under the system's temporary folder that goes
// with everything in it when the test ends, and the bytes of the files a run left there.

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace halyard::test {

class ScratchFolder {
 public:
  // `what` goes into the folder's name, to tell a leftover's test. Throws std::runtime_error
  // when no folder can be made.
  explicit ScratchFolder(std::string_view what = "test");
  // Removes the folder with all it holds, giving the owner back the rights a case took from a
  // file or folder inside first. Links are removed, never followed.
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Text() const { return path_.string(); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole content of a file as bytes; throws std::runtime_error when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

// Makes the file hold exactly `bytes`; throws std::runtime_error when it cannot be written.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// What the system says when a folder is to be made below a file.
#ifdef _WIN32
inline constexpr int kFolderBelowAFile = ENOENT;
#else
inline constexpr int kFolderBelowAFile = ENOTDIR;
#endif

// The names of what a folder holds, sorted; none for a folder that is not there.
std::vector<std::string> FileNamesIn(const std::filesystem::path& folder);

}  // namespace halyard::test
