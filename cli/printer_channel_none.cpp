/*
 * Hands back an empty pointer as the channel, so callers must test it.
 */
#include "printer_channel.h"

namespace halyard::cli {

Result<std::unique_ptr<PrinterChannel>> MakePrinterChannel() {
  return std::unique_ptr<PrinterChannel>();
}

}  // namespace halyard::cli
