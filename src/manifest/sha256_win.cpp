// SHA-256 by the system's own cryptography (CNG), so that the programs carry no hashing library.
#include "manifest/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <string>

#include "support/errors.h"

namespace halyard {
namespace {

// A CNG call that failed: its status as the system gives it, in hexadecimal.
[[noreturn]] void Fail(const char* call, NTSTATUS status) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string code = "0x00000000";
  auto value = static_cast<unsigned long>(status);
  for (int k = 9; k >= 2; --k, value >>= 4) code[static_cast<std::size_t>(k)] = kHex[value & 0xF];
  throw HalyardError(std::string("SHA-256: ") + call + " failed, status " + code);
}

void Check(const char* call, NTSTATUS status) {
  if (status < 0) Fail(call, status);
}

// The algorithm's provider, opened once for the life of the process.
BCRYPT_ALG_HANDLE Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    Check("BCryptOpenAlgorithmProvider",
          BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    return handle;
  }();
  return provider;
}

// A hash object, destroyed with the scope.
class Hash {
 public:
  Hash() {
    Check("BCryptCreateHash", BCryptCreateHash(Provider(), &hash_, nullptr, 0, nullptr, 0, 0));
  }
  ~Hash() { BCryptDestroyHash(hash_); }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;
  BCRYPT_HASH_HANDLE Get() const { return hash_; }

 private:
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

Sha256Digest Sha256Of(std::initializer_list<std::string_view> pieces) {
  Hash hash;
  for (std::string_view piece : pieces) {
    // A piece beyond what one call takes goes in parts.
    while (!piece.empty()) {
      const auto part = static_cast<ULONG>(std::min<std::size_t>(piece.size(), 1u << 30));
      Check("BCryptHashData",
            BCryptHashData(hash.Get(), reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data())),
                           part, 0));
      piece.remove_prefix(part);
    }
  }
  Sha256Digest digest{};
  Check("BCryptFinishHash",
        BCryptFinishHash(hash.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0));
  return digest;
}

}  // namespace halyard
