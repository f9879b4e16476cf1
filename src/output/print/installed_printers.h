#pragma once

#include <string>
#include <vector>

namespace halyard {

// The print system's queues by their names in UTF-8, in alphabetical order whatever the case:
// the window's printer list, whose first the command line prints to when it is named no printer.
// Needs a running QGuiApplication.
std::vector<std::string> InstalledPrinterNames();

}  // namespace halyard
