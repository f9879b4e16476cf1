// The printer channel linked into the program, where it is not a module of its own (Windows).
#include "printer_module.h"

namespace halyard::cli {

Result<std::unique_ptr<PrinterChannel>> MakePrinterChannel() {
  return std::unique_ptr<PrinterChannel>(HalyardCliPrinterChannel());
}

}  // namespace halyard::cli
