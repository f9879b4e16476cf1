#include "manifest/sha256.h"

#include <gcrypt.h>

#include <array>
#include <vector>

#include "support/errors.h"

namespace halyard {
namespace {

// The library wants to be set up once before its first use; hashing needs no secure memory.
void SetUpLibrary() {
  static const bool ready = [] {
    if (!gcry_check_version(GCRYPT_VERSION)) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  if (!ready)
    throw HalyardError("the SHA-256 library is older than the one the program was built with");
}

}  // namespace

std::string Sha256Hex(std::initializer_list<std::string_view> pieces) {
  SetUpLibrary();
  std::vector<gcry_buffer_t> buffers;
  buffers.reserve(pieces.size());
  for (std::string_view piece : pieces) {
    gcry_buffer_t b{};
    b.size = b.len = piece.size();
    b.data = const_cast<char*>(piece.data());  // read only
    buffers.push_back(b);
  }
  std::array<unsigned char, 32> digest{};
  const gpg_error_t error = gcry_md_hash_buffers(GCRY_MD_SHA256, 0, digest.data(), buffers.data(),
                                                 static_cast<int>(buffers.size()));
  if (error) throw HalyardError(std::string("SHA-256: ") + gcry_strerror(error));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(64, '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace halyard
