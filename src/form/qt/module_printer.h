#pragma once
// The window's printer channel as the form holds it from its start: the printer module
// (window_printer.h) is opened the first time the printer list or a printed run needs it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/qt/window_printer.h"

namespace halyard {

// The window's printer module, halyard-printer.so, beside the program or in its private folder.
ProgramModule WindowPrinterModule();

class ModulePrinter final : public GdiPrinter {
 public:
  // `failed` tells the tester a module that cannot be opened when the printer list needs it.
  ModulePrinter(PrintDialogAnswer answer, std::function<void(const std::string&)> failed,
                ProgramModule module = WindowPrinterModule());
  ~ModulePrinter() override;
  ModulePrinter(const ModulePrinter&) = delete;
  ModulePrinter& operator=(const ModulePrinter&) = delete;

  // The print system's queues (UTF-8, in alphabetical order); none when the module cannot be
  // opened, which is then told.
  std::vector<std::string> PrinterNames();
  // From the next preparation on, prints into a PDF file instead of the named printer.
  void UsePdfFile(PdfFileTarget target);
  // Whether the module has been opened in this window.
  bool Opened() const { return printer_ != nullptr; }

  // A module that cannot be opened fails the preparation, saying why.
  Outcome Prepare(const std::string& printerName) override;
  void Begin(const std::string& target) override { printer_->Begin(target); }
  void Add(const cPRDOC& document) override { printer_->Add(document); }
  Delivery Finish() override { return printer_->Finish(); }
  void Abandon() override;

 private:
  Outcome Open();

  PrintDialogAnswer answer_;
  std::function<void(const std::string&)> failed_;
  ProgramModule module_;
  std::optional<PdfFileTarget> pdf_;
  std::unique_ptr<WindowPrinter> printer_;
};

}  // namespace halyard
