// The printer channel of the command line on Windows: the spooler's printers drawn with GDI,
// linked into the program.
#include "output/print_win/installed_printers.h"
#include "output/print_win/win_gdi_printer.h"
#include "printer_module.h"

namespace halyard::cli {
namespace {

class CommandLinePrinter final : public PrinterChannel {
 public:
  CommandLinePrinter() : PrinterChannel(channel_) {}

  // Without a target, the first installed printer in alphabetical order, as choosing the
  // printer channel on the window puts there.
  Outcome Prepare(const std::string& printerName) override {
    if (!printerName.empty()) return channel_.Prepare(printerName);
    const std::vector<std::string> names = InstalledPrintersSorted();
    // With none, the channel says so.
    return channel_.Prepare(names.empty() ? std::string() : names.front());
  }

 private:
  WinGdiPrinter channel_;
};

}  // namespace
}  // namespace halyard::cli

halyard::cli::PrinterChannel* HalyardCliPrinterChannel() {
  return new halyard::cli::CommandLinePrinter();
}
