#pragma once
// The seam of the printer channel: the run prepares it once and hands it each batch, one print
// job a batch: Begin begins the job, every document is a page, Finish ends the job. The
// window's implementation prints through the desktop's print system.

#include <string>

#include "output/batch_sink.h"
#include "support/outcome.h"

namespace halyard {

class GdiPrinter : public BatchSink {
 public:
  // Makes the named printer current and shows the print dialog: done, failed with the error's
  // own text, or cancelled in the dialog.
  virtual Outcome Prepare(const std::string& printerName) = 0;
  // One print job for a batch the caller has whole.
  Delivery Print(const Batch& batch) { return SendBatch(*this, {}, batch); }
};

}  // namespace halyard
