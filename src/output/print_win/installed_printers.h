#pragma once
// The printers the Windows print spooler lists.

#include <string>
#include <vector>

namespace halyard {

// The printers of this computer and the connections to shared ones, as the spooler lists them,
// in Windows-1253 and in the spooler's order.
std::vector<std::string> InstalledPrinters();

// The same in alphabetical order, case aside, as the printer list of the window shows them.
std::vector<std::string> InstalledPrintersSorted();

}  // namespace halyard
