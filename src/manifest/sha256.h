#pragma once
// SHA-256 of byte texts, for the manifest's record of what each document held.

#include <initializer_list>
#include <string>
#include <string_view>

namespace halyard {

// The SHA-256 digest of the pieces taken one after the other, as 64 lower-case hex digits.
std::string Sha256Hex(std::initializer_list<std::string_view> pieces);
inline std::string Sha256Hex(std::string_view bytes) {
  return Sha256Hex({bytes});
}

}  // namespace halyard
