#include "manifest/sha256.h"

namespace halyard {

std::string Sha256Hex(std::initializer_list<std::string_view> pieces) {
  const Sha256Digest digest = Sha256Of(pieces);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(64, '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace halyard
