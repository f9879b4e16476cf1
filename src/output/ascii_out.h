#pragma once
// The file channel: one batch into one file, SAP file or printer port.

#include <string>

#include "output/delivery.h"
#include "output/document.h"

namespace halyard {

inline constexpr std::string_view kSapHeader = "SIGN\r\n";

// Replaces `target` with the batch text, preceded by the SAP header when `sapHeader` is set.
Delivery AsciiOut(const std::string& target, const Batch& batch, bool sapHeader);

}  // namespace halyard
