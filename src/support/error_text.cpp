#include "support/error_text.h"

namespace halyard {

std::string ErrorCodeText(std::uint32_t code) {
  return std::to_string(code);
}

}  // namespace halyard
