#pragma once
// The seam of the printer channel: the run prepares it once and hands it each batch. The
// window's implementation prints through the desktop's print system.

#include <string>

#include "output/delivery.h"
#include "output/document.h"

namespace halyard {

class GdiPrinter {
 public:
  enum class Prepared { kReady, kCancelled, kFailed };

  virtual ~GdiPrinter() = default;
  // Makes the named printer current and shows the print dialog; on kFailed `message` holds
  // the error's own text.
  virtual Prepared Prepare(const std::string& printerName, std::string& message) = 0;
  // One print job for the batch, one page per document.
  virtual Delivery Print(const Batch& batch) = 0;
};

}  // namespace halyard
