#include "printer_channel.h"

namespace halyard::cli {

std::unique_ptr<PrinterChannel> MakePrinterChannel() {
  return nullptr;
}

}  // namespace halyard::cli
