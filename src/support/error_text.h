#pragma once

#include <cstdint>
#include <string>

namespace halyard {

// A system error code as the failure messages show it: unsigned decimal.
std::string ErrorCodeText(std::uint32_t code);

}  // namespace halyard
