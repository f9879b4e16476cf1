#pragma once
// The seam of the printer channel: the run prepares it once and hands it each batch. The
// window's implementation prints through the desktop's print system.

#include <string>

#include "output/delivery.h"
#include "output/document.h"
#include "support/outcome.h"

namespace halyard {

class GdiPrinter {
 public:
  virtual ~GdiPrinter() = default;
  // Makes the named printer current and shows the print dialog: done, failed with the error's
  // own text, or cancelled in the dialog.
  virtual Outcome Prepare(const std::string& printerName) = 0;
  // One print job for the batch, one page per document.
  virtual Delivery Print(const Batch& batch) = 0;
};

}  // namespace halyard
