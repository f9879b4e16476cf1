#pragma once
// Writes a run of byte pieces into a file or device, replacing what a file held, and checks
// every step: nothing counts as written that the system did not take whole.

#include <span>
#include <string>
#include <string_view>

#include "output/delivery.h"

namespace halyard {

// Opens `target` for writing (creating or truncating it), writes the pieces in order, closes it.
// On failure the message names the target and gives the system's own explanation.
Delivery WriteFileWhole(const std::string& target, std::span<const std::string_view> pieces);

}  // namespace halyard
