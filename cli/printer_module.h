#pragma once
// The printer channel's module: the channel's Qt code in a shared library of its own, which
// halyard-cli opens only for a run that prints, so that every other run maps no Qt library.

#include "platform/library/program_module.h"
#include "printer_channel.h"

// The module's one exported function: a new printer channel, which the caller owns; its code is
// the module's, which stays loaded to the program's end.
extern "C" HALYARD_MODULE_ENTRY halyard::cli::PrinterChannel* HalyardCliPrinterChannel();

namespace halyard::cli {

// The name halyard-cli looks the entry up by.
inline constexpr const char* kPrinterModuleEntry = "HalyardCliPrinterChannel";
using PrinterModuleEntry = decltype(&HalyardCliPrinterChannel);

}  // namespace halyard::cli
