#pragma once
// Finds a named section of an ELF file (32 or 64 bits, either byte order) by its headers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace halyard {

struct FileSection {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The place in the file of the section's contents; nothing when the file is not ELF, its
// headers cannot be read, or it has no such section with contents in the file.
std::optional<FileSection> FindElfSection(int fd, std::string_view name);

}  // namespace halyard
