/*
 * Forwards printing to a printer object that a separately loaded module makes; the module is
 * opened on first need and the printer is then kept. PrinterNames and Prepare open it, while
 * Begin, Add and Finish use the printer directly, so a successful Prepare must come before them. A
 * PDF target given earlier waits in pdf_ until the module opens.
 */
#include "form/qt/module_printer.h"

#include <utility>

namespace halyard {

ProgramModule WindowPrinterModule() {
  return {.subject = "The printer channel's module",
          .program = "halyard",
          .file = HALYARD_WINDOW_PRINTER_MODULE_FILE,
          .installedFolder = HALYARD_MODULE_FOLDER,
          .entry = kWindowPrinterEntry};
}

ModulePrinter::ModulePrinter(PrintDialogAnswer answer,
                             std::function<void(const std::string&)> failed, ProgramModule module)
    : answer_(std::move(answer)), failed_(std::move(failed)), module_(std::move(module)) {}

ModulePrinter::~ModulePrinter() = default;

Outcome ModulePrinter::Open() {
  if (printer_) return {};
  const Result<void*> entry = OpenProgramModule(module_);
  if (!entry.Ok()) return entry;
  // The entry is an untyped address, called here with HalyardWindowPrinter's signature, so the
  // module must export exactly that one.
  printer_.reset(reinterpret_cast<decltype(&HalyardWindowPrinter)>(*entry)(answer_));
  if (pdf_) printer_->UsePdfFile(*pdf_);
  return {};
}

std::vector<std::string> ModulePrinter::PrinterNames() {
  const Outcome opened = Open();
  if (!opened.Ok()) {
    if (failed_) failed_(opened.Message());
    return {};
  }
  return printer_->PrinterNames();
}

void ModulePrinter::UsePdfFile(PdfFileTarget target) {
  // An open printer is served first, because the move below leaves `target` spent.
  if (printer_) printer_->UsePdfFile(target);
  pdf_ = std::move(target);
}

Outcome ModulePrinter::Prepare(const std::string& printerName) {
  if (Outcome opened = Open(); !opened.Ok()) return opened;
  return printer_->Prepare(printerName);
}

void ModulePrinter::Abandon() {
  if (printer_) printer_->Abandon();
}

}  // namespace halyard
