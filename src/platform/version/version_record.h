#pragma once
// The version record that the build stamps into each program file (halyard_stamp_version in
// cmake/HalyardVersion.cmake) and FileVersionText reads back: 16 bytes in a section of their
// own, the signature, then the two double words of the four-part file version, little endian,
// as a version resource holds them: major << 16 | minor, then build << 16 | revision.

#include <array>
#include <cstdint>

#define HALYARD_VERSION_SECTION ".halyard_version"

namespace halyard::version_record {

inline constexpr char kSectionName[] = HALYARD_VERSION_SECTION;
inline constexpr std::array<unsigned char, 8> kSignature = {'H', 'A', 'L', 'Y', 'V', 'E', 'R', 'S'};
inline constexpr std::size_t kSize = 16;

using Record = std::array<unsigned char, kSize>;

constexpr Record Make(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                      std::uint16_t revision) {
  Record record{};
  for (std::size_t k = 0; k < kSignature.size(); ++k) record[k] = kSignature[k];
  const std::uint16_t words[4] = {minor, major, revision, build};  // low word of each first
  for (std::size_t k = 0; k < 4; ++k) {
    record[8 + 2 * k] = static_cast<unsigned char>(words[k] & 0xFF);
    record[9 + 2 * k] = static_cast<unsigned char>(words[k] >> 8);
  }
  return record;
}

}  // namespace halyard::version_record
