#include "platform/version/elf_section.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/os.h"

namespace halyard {
namespace {

constexpr unsigned kClass32 = 1, kClass64 = 2;
constexpr unsigned kLittle = 1, kBig = 2;
constexpr std::uint32_t kNoBits = 8;  // SHT_NOBITS: no contents in the file
constexpr std::uint32_t kExtendedIndex = 0xFFFF;
constexpr std::uint64_t kMostSections = 1u << 20;

// Fields of the file's headers, in the file's byte order.
class Fields {
 public:
  Fields(const unsigned char* bytes, bool big) : bytes_(bytes), big_(big) {}
  std::uint64_t Get(std::size_t at, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const std::size_t i = big_ ? at + k : at + width - 1 - k;
      value = (value << 8) | bytes_[i];
    }
    return value;
  }

 private:
  const unsigned char* bytes_;
  bool big_;
};

struct Layout {
  // Offsets in the file header.
  std::size_t shoff, shentsize, shnum, shstrndx;
  std::size_t word;  // width of addresses and offsets
  // Offsets in a section header, and its least size.
  std::size_t name, type, offset, size, link, headerSize;
};

constexpr Layout kLayout32 = {0x20, 0x2E, 0x30, 0x32, 4, 0x00, 0x04, 0x10, 0x14, 0x18, 0x28};
constexpr Layout kLayout64 = {0x28, 0x3A, 0x3C, 0x3E, 8, 0x00, 0x04, 0x18, 0x20, 0x28, 0x40};

struct SectionHeader {
  std::uint32_t name = 0, type = 0, link = 0;
  std::uint64_t offset = 0, size = 0;
};

}  // namespace

std::optional<FileSection> FindElfSection(int fd, std::string_view name) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);

  unsigned char header[64] = {};
  if (fileSize < 52 || !ReadExactlyAt(fd, header, fileSize < 64 ? 52 : 64, 0)) return std::nullopt;
  if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F')
    return std::nullopt;
  if ((header[4] != kClass32 && header[4] != kClass64) ||
      (header[5] != kLittle && header[5] != kBig)) {
    return std::nullopt;
  }
  const Layout& layout = header[4] == kClass64 ? kLayout64 : kLayout32;
  if (header[4] == kClass64 && fileSize < 64) return std::nullopt;
  const Fields file(header, header[5] == kBig);

  const std::uint64_t shoff = file.Get(layout.shoff, layout.word);
  const std::uint64_t entrySize = file.Get(layout.shentsize, 2);
  std::uint64_t count = file.Get(layout.shnum, 2);
  std::uint64_t namesIndex = file.Get(layout.shstrndx, 2);
  if (shoff == 0 || entrySize < layout.headerSize || shoff >= fileSize) return std::nullopt;

  std::vector<unsigned char> entry(entrySize);
  auto readHeader = [&](std::uint64_t index, SectionHeader& out) {
    const std::uint64_t at = shoff + index * entrySize;
    if (at > fileSize || fileSize - at < entrySize ||
        !ReadExactlyAt(fd, entry.data(), entry.size(), at))
      return false;
    const Fields fields(entry.data(), header[5] == kBig);
    out.name = static_cast<std::uint32_t>(fields.Get(layout.name, 4));
    out.type = static_cast<std::uint32_t>(fields.Get(layout.type, 4));
    out.offset = fields.Get(layout.offset, layout.word);
    out.size = fields.Get(layout.size, layout.word);
    out.link = static_cast<std::uint32_t>(fields.Get(layout.link, 4));
    return true;
  };

  // Many sections: the true count and name table index are kept in the first header.
  SectionHeader first;
  if (!readHeader(0, first)) return std::nullopt;
  if (count == 0) count = first.size;
  if (namesIndex == kExtendedIndex) namesIndex = first.link;
  if (count == 0 || count > kMostSections || namesIndex >= count) return std::nullopt;

  SectionHeader names;
  if (!readHeader(namesIndex, names) || names.type == kNoBits || names.offset > fileSize ||
      names.size > fileSize - names.offset) {
    return std::nullopt;
  }
  std::string nameTable(names.size, '\0');
  if (!ReadExactlyAt(fd, nameTable.data(), nameTable.size(), names.offset)) return std::nullopt;

  for (std::uint64_t index = 1; index < count; ++index) {
    SectionHeader section;
    if (!readHeader(index, section)) return std::nullopt;
    if (section.name >= nameTable.size()) continue;
    const std::size_t end = nameTable.find('\0', section.name);
    if (end == std::string::npos) continue;
    if (std::string_view(nameTable).substr(section.name, end - section.name) != name) continue;
    if (section.type == kNoBits) return std::nullopt;
    return FileSection{section.offset, section.size};
  }
  return std::nullopt;
}

}  // namespace halyard
