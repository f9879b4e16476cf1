#include "printer_channel.h"

namespace halyard::cli {

std::unique_ptr<GdiPrinter> MakePrinterChannel() {
  return nullptr;
}

}  // namespace halyard::cli
