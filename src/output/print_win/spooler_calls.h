#pragma once
// The print spooler's and the print dialog's calls, their libraries loaded at the first call,
// from the system's folder alone. Loading them sets up the spooler's list of printers, which a
// program that prints nothing (a run to files, a --version) never needs: under Wine that took a
// tenth of a second of every start. A library that will not load fails the call with the
// loader's error code, as the call's own failures do.

#include <windows.h>
#include <commdlg.h>

namespace halyard {

BOOL SpoolerEnumPrinters(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                         LPDWORD needed, LPDWORD returned);
BOOL SpoolerOpenPrinter(LPWSTR name, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
BOOL SpoolerClosePrinter(HANDLE printer);
BOOL DialogPrint(PRINTDLGW* dialog);
// CommDlgExtendedError, or the loader's error code when the dialog's library would not load.
DWORD DialogExtendedError();

}  // namespace halyard
