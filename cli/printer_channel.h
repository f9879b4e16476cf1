#pragma once
// The printer channel of the command line: printed without a window and without a dialog.

#include <cstdint>
#include <memory>

#include "output/gdi_printer.h"

namespace halyard::cli {

// The printer channel, telling what it handed on to the print system.
class PrinterChannel : public GdiPrinter {
 public:
  // Print jobs the print system took, and their pages (one a document).
  std::int64_t Jobs() const { return jobs_; }
  std::int64_t Pages() const { return pages_; }

 protected:
  // Counts a job of `pages` pages that the print system took.
  void Counted(const Delivery& delivery, std::int64_t pages) {
    if (!delivery.Ok()) return;
    ++jobs_;
    pages_ += pages;
  }

 private:
  std::int64_t jobs_ = 0;
  std::int64_t pages_ = 0;
};

// Null when this build has no printer channel.
std::unique_ptr<PrinterChannel> MakePrinterChannel();

}  // namespace halyard::cli
