// The window's printer module: the printer channel over Qt's print support, with its dialog.
#include <QApplication>
#include <QPrintDialog>

#include "form/qt/window_printer.h"
#include "output/print/installed_printers.h"
#include "output/print/qt_gdi_printer.h"

namespace halyard {
namespace {

// Forwards the printing calls to one QtGdiPrinter; only the list of printers comes from elsewhere.
class QtWindowPrinter final : public WindowPrinter {
 public:
  // The answer moves into the lambda, as it is needed long after the constructor ends. An empty
  // std::function tests false and leads to the dialog, which works on the very QPrinter handed in,
  // so what the user picks there reaches it.
  explicit QtWindowPrinter(PrintDialogAnswer answer)
      : printer_([answer = std::move(answer)](QPrinter& printer) {
          if (answer) return answer();
          QPrintDialog dialog(&printer, QApplication::activeWindow());
          return dialog.exec() == QDialog::Accepted;
        }) {}

  std::vector<std::string> PrinterNames() override { return InstalledPrinterNames(); }
  void UsePdfFile(PdfFileTarget target) override { printer_.UsePdfFile(std::move(target)); }

  Outcome Prepare(const std::string& printerName) override { return printer_.Prepare(printerName); }
  void Begin(const std::string& target) override { printer_.Begin(target); }
  void Add(const cPRDOC& document) override { printer_.Add(document); }
  Delivery Finish() override { return printer_.Finish(); }
  void Abandon() override { printer_.Abandon(); }

 private:
  QtGdiPrinter printer_;
};

}  // namespace
}  // namespace halyard

// The header's declaration gives this definition C linkage, so its plain name can be looked up.
halyard::WindowPrinter* HalyardWindowPrinter(halyard::PrintDialogAnswer answer) {
  return new halyard::QtWindowPrinter(std::move(answer));
}
