#pragma once
// The window's printer channel: the printer list, the print dialog before a printed run and the
// printing, over Qt's print support, in a module of its own (halyard-printer.so) that the window
// opens the first time it needs one of them, so that a window that never prints loads neither
// Qt's print support nor the print system's libraries.

#include <functional>
#include <string>
#include <vector>

#include "output/gdi_printer.h"
#include "output/print/pdf_file_target.h"
#include "platform/library/program_module.h"

namespace halyard {

// The print dialog's answer given in its place (tests, benches, pictures); none: the dialog is
// shown, owned by the active window.
using PrintDialogAnswer = std::function<bool()>;

class WindowPrinter : public GdiPrinter {
 public:
  // The print system's queues, in UTF-8 and in alphabetical order.
  virtual std::vector<std::string> PrinterNames() = 0;
  // From the next preparation on, prints into a PDF file instead of the named printer.
  virtual void UsePdfFile(PdfFileTarget target) = 0;
};

// The name the window looks the module's entry up by.
inline constexpr const char* kWindowPrinterEntry = "HalyardWindowPrinter";

}  // namespace halyard

// The module's one exported function: a new printer channel, which the caller owns; its code is
// the module's, which stays loaded to the program's end. Needs the running QApplication.
extern "C" HALYARD_MODULE_ENTRY halyard::WindowPrinter* HalyardWindowPrinter(
    halyard::PrintDialogAnswer answer);
