// Opening the printer channel's module, from the program's own folder only: beside the program
// in the build tree, in its private library folder when installed.
#include "platform/library/program_module.h"
#include "printer_module.h"

namespace halyard::cli {

Result<std::unique_ptr<PrinterChannel>> MakePrinterChannel() {
  const Result<void*> entry = OpenProgramModule({.subject = "The printer channel's module",
                                                 .program = "halyard-cli",
                                                 .file = HALYARD_PRINTER_MODULE_FILE,
                                                 .installedFolder = HALYARD_PRINTER_MODULE_FOLDER,
                                                 .entry = kPrinterModuleEntry});
  if (!entry.Ok()) return Result<std::unique_ptr<PrinterChannel>>(entry);
  return std::unique_ptr<PrinterChannel>(reinterpret_cast<PrinterModuleEntry>(*entry)());
}

}  // namespace halyard::cli
