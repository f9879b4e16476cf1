// Halyard: the window, on Windows. Takes nothing from its command line (whatever is given is
// passed over) and returns 0 once the window closes, or when it does not open: a second copy
// was not started, or the start failed and said why.

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "form/error_report.h"
#include "form/win/win_main_window.h"
#include "output/print_win/installed_printers.h"
#include "output/print_win/win_gdi_printer.h"
#include "platform/dialogs/win_dialogs.h"
#include "platform/library/spooler_loader.h"
#include "platform/settings/settings_store.h"
#include "support/clock.h"
#include "support/cp1253.h"
#include "support/random.h"

namespace {

// The printers the spooler lists, in UTF-8 as the form takes the desktop's printer names.
std::vector<std::string> InstalledPrinterNames() {
  std::vector<std::string> names = halyard::InstalledPrinters();
  for (std::string& name : names) name = halyard::Cp1253ToUtf8(name);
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
