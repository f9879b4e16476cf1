// Halyard: the window, on Windows. Takes nothing from its command line (whatever is given is
// passed over) and returns 0 once the window closes, or when it does not open: a second copy
// was not started, or the start failed and said why.

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <winspool.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "form/error_report.h"
#include "form/win/win_main_window.h"
#include "output/print_win/win_gdi_printer.h"
#include "platform/dialogs/win_dialogs.h"
#include "platform/library/spooler_loader.h"
#include "platform/settings/settings_store.h"
#include "support/clock.h"
#include "support/random.h"

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(size - 1));
  return utf8;
}

// The printers of this computer and the connections to shared ones, as the print spooler lists
// them, in UTF-8.
std::vector<std::string> InstalledPrinterNames() {
  constexpr DWORD kWhich = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  EnumPrintersW(kWhich, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<std::string> names;
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(kWhich, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD k = 0; k < count; ++k) {
    if (printers[k].pPrinterName) names.push_back(Utf8(printers[k].pPrinterName));
  }
  return names;
}

// The user's regional decimal mark, when it is a full stop or a comma.
char DecimalMark() {
  wchar_t mark[8]{};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8) > 0 &&
      (mark[0] == L'.' || mark[0] == L','))
    return static_cast<char>(mark[0]);
  return '.';
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  using namespace halyard;
  // The folder dialog and the shell's "open" want a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_DATE_CLASSES | ICC_BAR_CLASSES |
                   ICC_TAB_CLASSES;
  InitCommonControlsEx(&controls);

  WinDialogs dialogs;
  try {
    SystemClock clock;
    const auto seed = static_cast<std::uint64_t>(clock.EpochSeconds());
    Random random(seed);
    const std::unique_ptr<SettingsStore> settings = MakeUserSettingsStore();
    const std::unique_ptr<SpoolerLoader> spooler = MakeSpoolerLoader();
    // The printer channel, with the print dialog before each run.
    WinGdiPrinter printer(WinGdiPrinter::Dialog::kShown);
    WinMainWindow form(instance, FormServices{.dialogs = dialogs,
                                              .random = random,
                                              .clock = clock,
                                              .settings = *settings,
                                              .spooler = spooler.get(),
                                              .printer = &printer,
                                              .printerNames = InstalledPrinterNames,
                                              .seed = seed,
                                              .decimalMark = DecimalMark()});
    if (!form.Form().TerminateRequested()) {
      form.Show(showCommand);
      form.RunMessageLoop();
    }
  } catch (const std::exception& error) {
    ShowErrorReport(dialogs, error.what());
  } catch (...) {
    ShowErrorReport(dialogs, {});
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}
