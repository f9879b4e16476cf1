#pragma once
// The printer channel of the command line: printed without a window and without a dialog.

#include <cstdint>
#include <memory>

#include "output/gdi_printer.h"
#include "support/outcome.h"

namespace halyard::cli {

// The printer channel, telling what it handed on to the print system.
class PrinterChannel : public GdiPrinter {
 public:
  // Hands every call on to `printer`, the platform's channel, which the subclass holds.
  explicit PrinterChannel(GdiPrinter& printer) : printer_(printer) {}

  Outcome Prepare(const std::string& printerName) override { return printer_.Prepare(printerName); }
  void Begin(const std::string& target) override {
    printer_.Begin(target);
    pending_ = 0;
  }
  void Add(const cPRDOC& document) override {
    printer_.Add(document);
    ++pending_;
  }
  Delivery Finish() override {
    Delivery delivery = printer_.Finish();
    if (delivery.Ok()) {
      ++jobs_;
      pages_ += pending_;
    }
    return delivery;
  }
  void Abandon() override { printer_.Abandon(); }

  // Print jobs the print system took, and their pages (one a document).
  std::int64_t Jobs() const { return jobs_; }
  std::int64_t Pages() const { return pages_; }

 private:
  GdiPrinter& printer_;
  std::int64_t pending_ = 0;  // pages of the job under way
  std::int64_t jobs_ = 0;
  std::int64_t pages_ = 0;
};

// Made only for a run that prints: null when this build has no printer channel, a failure that
// says why when it has one that cannot be made.
Result<std::unique_ptr<PrinterChannel>> MakePrinterChannel();

}  // namespace halyard::cli
