// SHA-256 by libgcrypt.
#include "manifest/sha256.h"

#include <gcrypt.h>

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

Sha256Digest Sha256Of(std::initializer_list<std::string_view> pieces) {
  SetUpLibrary();
  std::vector<gcry_buffer_t> buffers;
  buffers.reserve(pieces.size());
  for (std::string_view piece : pieces) {
    gcry_buffer_t b{};
    b.size = b.len = piece.size();
    b.data = const_cast<char*>(piece.data());  // read only
    buffers.push_back(b);
  }
  Sha256Digest digest{};
  const gpg_error_t error = gcry_md_hash_buffers(GCRY_MD_SHA256, 0, digest.data(), buffers.data(),
                                                 static_cast<int>(buffers.size()));
  if (error) throw HalyardError(std::string("SHA-256: ") + gcry_strerror(error));
  return digest;
}

}  // namespace halyard
