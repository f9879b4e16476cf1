#include "platform/version/file_version.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "platform/version/elf_section.h"
#include "platform/version/version_record.h"
#include "support/errors.h"
#include "support/os.h"

namespace halyard {
namespace {

// Reads the section's contents; errno (EIO for a file shorter than its headers say) when not.
bool ReadSection(int fd, const FileSection& section, std::string& buffer) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);
  if (section.offset > fileSize || section.size > fileSize - section.offset) {
    errno = EIO;
    return false;
  }
  buffer.assign(section.size, '\0');
  return ReadExactlyAt(fd, buffer.data(), buffer.size(), section.offset);
}

std::uint32_t DoubleWord(const std::string& record, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 4; k-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(record[at + k]);
  return value;
}

}  // namespace

void FileVersionText(const char* fileName, std::string& text) {
  text = "Undefined";
  try {
    // Never waits for a writer of a named pipe; only plain files are read further.
    const FileDescriptor file =
        OpenFile(fileName ? fileName : kProgramLink, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (!file) return;
    const auto section = FindElfSection(file.Get(), version_record::kSectionName);
    if (!section || section->size == 0) return;
    std::string record;
    if (!ReadSection(file.Get(), *section, record)) {
      text += ", error " + ErrorCodeText(static_cast<std::uint32_t>(errno));
      return;
    }
    const auto& signature = version_record::kSignature;
    if (record.size() != version_record::kSize ||
        !std::equal(signature.begin(), signature.end(), record.begin(),
                    [](unsigned char s, char r) { return s == static_cast<unsigned char>(r); })) {
      text += ", error " + ErrorCodeText(EINVAL);
      return;
    }
    const std::uint32_t most = DoubleWord(record, 8);
    const std::uint32_t least = DoubleWord(record, 12);
    text = std::to_string(most >> 16) + "." + std::to_string(most & 0xFFFF) + "." +
           std::to_string(least >> 16) + "." + std::to_string(least & 0xFFFF);
  } catch (const std::exception& error) {
    text += ", error: ";
    text += error.what();
  }
}

}  // namespace halyard
