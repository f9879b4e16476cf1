#include "output/print_win/spooler_calls.h"

#include <winspool.h>

namespace halyard {
namespace {

// A call of a system library, bound once; the loader's error code when it could not be.
template <typename F>
struct Bound {
  F* call = nullptr;
  DWORD error = 0;
};

template <typename F>
Bound<F> Bind(const wchar_t* library, const char* name) {
  Bound<F> bound;
  const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
  if (!proc) {
    bound.error = GetLastError();
    if (bound.error == 0) bound.error = ERROR_PROC_NOT_FOUND;
    return bound;
  }
  // Through the one function type every function pointer may be cast to and back.
  bound.call = reinterpret_cast<F*>(reinterpret_cast<void (*)()>(proc));
  return bound;
}

// The bound call with `args`, or FALSE with the loader's error code when it could not be bound.
template <typename F, typename... Args>
BOOL CallOrFail(const Bound<F>& bound, Args... args) {
  if (!bound.call) {
    SetLastError(bound.error);
    return FALSE;
  }
  return bound.call(args...);
}

constexpr const wchar_t* kSpooler = L"winspool.drv";
constexpr const wchar_t* kDialogs = L"comdlg32.dll";

const Bound<decltype(PrintDlgW)>& PrintDialog() {
  static const auto bound = Bind<decltype(PrintDlgW)>(kDialogs, "PrintDlgW");
  return bound;
}

}  // namespace

BOOL SpoolerEnumPrinters(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                         LPDWORD needed, LPDWORD returned) {
  static const auto bound = Bind<decltype(EnumPrintersW)>(kSpooler, "EnumPrintersW");
  return CallOrFail(bound, flags, name, level, buffer, size, needed, returned);
}

BOOL SpoolerOpenPrinter(LPWSTR name, HANDLE* printer, PRINTER_DEFAULTSW* defaults) {
  static const auto bound = Bind<decltype(OpenPrinterW)>(kSpooler, "OpenPrinterW");
  return CallOrFail(bound, name, printer, defaults);
}

BOOL SpoolerClosePrinter(HANDLE printer) {
  static const auto bound = Bind<decltype(ClosePrinter)>(kSpooler, "ClosePrinter");
  return CallOrFail(bound, printer);
}

BOOL DialogPrint(PRINTDLGW* dialog) {
  return CallOrFail(PrintDialog(), dialog);
}

DWORD DialogExtendedError() {
  if (!PrintDialog().call) return PrintDialog().error;
  static const auto bound = Bind<decltype(CommDlgExtendedError)>(kDialogs, "CommDlgExtendedError");
  return bound.call ? bound.call() : bound.error;
}

}  // namespace halyard
