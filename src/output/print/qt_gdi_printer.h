#pragma once
// The printer channel on Qt's print support: one print job per batch, titled "halyard " and the
// process-wide job number, one page per document.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QPainter>

#include "output/gdi_printer.h"
#include "output/print/pdf_file_target.h"

class QPrinter;

namespace halyard {

// The print dialog the tester sees before the first batch: shown for `printer`, which it may
// change; true when the tester accepted it.
using PrintSetupDialog = std::function<bool(QPrinter& printer)>;

// Needs a running QGuiApplication.
class QtGdiPrinter final : public GdiPrinter {
 public:
  explicit QtGdiPrinter(PrintSetupDialog dialog = {});  // none: no dialog (the command line)
  ~QtGdiPrinter() override;
  QtGdiPrinter(const QtGdiPrinter&) = delete;
  QtGdiPrinter& operator=(const QtGdiPrinter&) = delete;

  // From the next preparation on, prints into a PDF file instead of the named printer.
  void UsePdfFile(PdfFileTarget target) { pdf_ = std::move(target); }

  // Binds the named print queue at its own resolution and margins (a name the print system
  // does not know is an error, and one of its own when it lists no queue at all), then shows
  // the dialog, if there is one.
  Outcome Prepare(const std::string& printerName) override;
  // Begins the batch's print job, with the logo of the moment; each document is a page of it.
  void Begin(const std::string& target) override;
  void Add(const cPRDOC& document) override;
  // Ends the job; a job the print system refused is reported with the print system's message,
  // pages printed without the logo in the note.
  Delivery Finish() override;
  // Aborts the job under way, if there is one: nothing of it is printed.
  void Abandon() override;

  // The number of the job begun last in this process; 0 before the first.
  static std::int32_t LastJobNumber();

 private:
  Delivery Ended();  // the job ended, without the note

  PrintSetupDialog dialog_;
  std::optional<PdfFileTarget> pdf_;
  std::unique_ptr<QPrinter> printer_;
  // The job under way: its title, logo, painter and pages, its first failure and its note.
  std::string title_, failure_, note_;
  QImage logo_;
  QPainter painter_;
  std::size_t pages_ = 0;
};

}  // namespace halyard
