#pragma once
// The printer channel of the command line: printed without a window and without a dialog.

#include <memory>

#include "output/gdi_printer.h"

namespace halyard::cli {

// Null when this build has no printer channel.
std::unique_ptr<GdiPrinter> MakePrinterChannel();

}  // namespace halyard::cli
