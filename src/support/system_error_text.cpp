#include "support/system_error_text.h"

#include <cstring>

#include "support/cp1253.h"

namespace halyard {

// The system's messages come in the locale's encoding, UTF-8 on the desktops we run on.
std::string SystemErrorText(int error) {
  return Utf8ToCp1253(std::strerror(error));
}

}  // namespace halyard
