// The printer channel of the command line on Windows: the spooler's printers drawn with GDI,
// linked into the program.
#include "output/print_win/installed_printers.h"
#include "output/print_win/win_gdi_printer.h"
#include "printer_module.h"

namespace halyard::cli {
namespace {

class CommandLinePrinter final : public PrinterChannel {
 public:
  // Without a target, the first installed printer in alphabetical order, as choosing the
  // printer channel on the window puts there.
  Outcome Prepare(const std::string& printerName) override {
    if (!printerName.empty()) return printer_.Prepare(printerName);
    const std::vector<std::string> names = InstalledPrintersSorted();
    if (names.empty()) {
      return Failure{
          "No printer to print on: the print spooler lists none (give one with "
          "--target)"};
    }
    return printer_.Prepare(names.front());
  }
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
    Counted(delivery, pending_);
    return delivery;
  }
  void Abandon() override { printer_.Abandon(); }

 private:
  std::int64_t pending_ = 0;  // pages of the job under way
  WinGdiPrinter printer_;
};

}  // namespace
}  // namespace halyard::cli

halyard::cli::PrinterChannel* HalyardCliPrinterChannel() {
  return new halyard::cli::CommandLinePrinter();
}
