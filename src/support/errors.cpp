#include "support/errors.h"

#include <cstring>

#include "support/cp1253.h"

namespace halyard {

std::string ErrorCodeText(std::uint32_t code) {
  return std::to_string(code);
}

// The system's messages come in the locale's encoding, UTF-8 on the desktops we run on.
std::string SystemErrorText(int error) {
  return Utf8ToCp1253(std::strerror(error));
}

}  // namespace halyard
