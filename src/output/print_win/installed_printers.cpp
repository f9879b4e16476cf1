#include "output/print_win/installed_printers.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>

#include "output/print_win/spooler_calls.h"
#include "support/text_compare.h"
#include "support/wide_text.h"

namespace halyard {

std::vector<std::string> InstalledPrinters() {
  constexpr DWORD kWhich = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  std::vector<std::string> names;
  DWORD needed = 0, count = 0;
  SpoolerEnumPrinters(kWhich, nullptr, 4, nullptr, 0, &needed, &count);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!SpoolerEnumPrinters(kWhich, nullptr, 4, buffer.data(), needed, &needed, &count))
    return names;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD k = 0; k < count; ++k) {
    if (printers[k].pPrinterName) names.push_back(Bytes(printers[k].pPrinterName));
  }
  return names;
}

std::vector<std::string> InstalledPrintersSorted() {
  std::vector<std::string> names = InstalledPrinters();
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return TextLess(a, b); });
  return names;
}

}  // namespace halyard
