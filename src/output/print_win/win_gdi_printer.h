#pragma once
// The printer channel on Windows: one print job per batch through the print spooler, titled
// "halyard " and the process-wide job number, one page per document drawn with GDI in the
// printer's own dots. The Greek of the documents is drawn as wide text made from their
// Windows-1253 bytes, so it prints as Greek whatever the system's ANSI code page.

#include <cstdint>
#include <string>

#include "output/gdi_printer.h"

namespace halyard {

class WinGdiPrinter final : public GdiPrinter {
 public:
  enum class Dialog { kNone, kShown };
  // kShown: the print dialog before every run, owned by the thread's active window (the
  // window); kNone: the named printer with its own settings (the command line).
  explicit WinGdiPrinter(Dialog dialog = Dialog::kNone) : dialog_(dialog) {}
  ~WinGdiPrinter() override;
  WinGdiPrinter(const WinGdiPrinter&) = delete;
  WinGdiPrinter& operator=(const WinGdiPrinter&) = delete;

  // Opens the named printer (a name the spooler does not know is an error, and one of its own
  // when the spooler lists no printer at all), then shows the
  // print dialog, if there is one, in which the tester may still choose another printer and
  // its settings. The printer so chosen prints every batch until the next preparation.
  Outcome Prepare(const std::string& printerName) override;
  // Begins the batch's print job, with the logo of the moment; each document is a page of it.
  void Begin(const std::string& target) override;
  void Add(const cPRDOC& document) override;
  // Ends the job; a job the spooler refused is reported with its error, pages printed without
  // the logo in the note.
  Delivery Finish() override;
  // Aborts the job under way, if there is one: nothing of it is printed.
  void Abandon() override;

  // The number of the job begun last in this process; 0 before the first.
  static std::int32_t LastJobNumber();

 private:
  void Failed(std::string what, unsigned long code);
  Delivery Ended();  // the job ended, without the note
  void ReleaseLogo();

  Dialog dialog_;
  void* dc_ = nullptr;   // the prepared printer's device context (HDC)
  std::string printer_;  // its name, Windows-1253
  // The job under way: its title, logo (HBITMAP), pages, first failure and note.
  std::string title_, failure_, note_;
  void* logo_ = nullptr;
  bool jobOpen_ = false;
  std::size_t pages_ = 0;
};

}  // namespace halyard
