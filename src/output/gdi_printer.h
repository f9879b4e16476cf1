#pragma once
// The seam of the printer channel: the run prepares it once and hands it each batch, one print
// job a batch: Begin begins the job, every document is a page, Finish ends the job. The
// window's implementation prints through the desktop's print system. A batch printed without
// its logo is told in the delivery's note.

#include <string>

#include "output/batch_sink.h"
#include "support/outcome.h"

namespace halyard {

// The picture at the top left of every page, looked up in the current folder for each batch.
inline constexpr const char* kLogoFile = "logo_sample.bmp";

// A batch's note when its pages are printed without the logo: `folder` is the current folder
// it was looked up in, `problem` what is wrong ("is not there", "cannot be read as a bitmap"
// and why), both Windows-1253.
inline std::string LogoLeftOut(const std::string& folder, const std::string& problem) {
  return std::string("The logo \"") + kLogoFile + "\" in \"" + folder + "\" " + problem +
         ": the pages are printed without it";
}

// The failure of a preparation where the print system lists no printer at all, whatever was
// named: `printSystem` says whose list is empty, `howToList` how the tester lists them.
inline std::string NoPrinterListed(const std::string& printSystem, const std::string& howToList) {
  return "No printer to print on: " + printSystem + " lists no printer queue (add one; " +
         howToList + " lists them)";
}

class GdiPrinter : public BatchSink {
 public:
  // Makes the named printer current and shows the print dialog: done, failed with the error's
  // own text (NoPrinterListed when there is none to name), or cancelled in the dialog.
  virtual Outcome Prepare(const std::string& printerName) = 0;
  // One print job for a batch the caller has whole.
  Delivery Print(const Batch& batch) { return SendBatch(*this, {}, batch); }
};

}  // namespace halyard
