#pragma once
// SHA-256 of byte texts, for the manifest's record of what each document held.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace halyard {

using Sha256Digest = std::array<unsigned char, 32>;

// The SHA-256 digest of the pieces taken one after the other, by the platform's own library:
// libgcrypt here, the system's cryptography on Windows. Throws HalyardError when it fails.
Sha256Digest Sha256Of(std::initializer_list<std::string_view> pieces);

// The same as 64 lower-case hex digits.
std::string Sha256Hex(std::initializer_list<std::string_view> pieces);
inline std::string Sha256Hex(std::string_view bytes) {
  return Sha256Hex({bytes});
}

}  // namespace halyard
