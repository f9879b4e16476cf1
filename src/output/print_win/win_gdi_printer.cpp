#include "output/print_win/win_gdi_printer.h"

#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <cwchar>
#include <string_view>

#include "output/print_win/installed_printers.h"
#include "output/print_win/spooler_calls.h"
#include "support/errors.h"
#include "support/integers.h"
#include "support/wide_text.h"

namespace halyard {
namespace {

constexpr const char* kTitlePrefix = "halyard ";
constexpr const wchar_t* kFace = L"Courier New";
// Offsets from the top left corner of the printable area, in dots.
constexpr int kLogoOffset = 20;
constexpr int kTextLeft = 20;
constexpr int kTextTop = 400;

// Raised at the start of every job, never reset while the program runs; wraps like the
// signed 32-bit number it is.
std::int32_t printJobCounter = 0;

HDC Dc(void* dc) {
  return static_cast<HDC>(dc);
}

// ", error N: the system's words", for a failure message.
std::string ErrorSuffix(DWORD code) {
  std::string text = ", error " + ErrorCodeText(code);
  wchar_t* words = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring said = n && words ? std::wstring(words, n) : std::wstring();
  if (words) LocalFree(words);
  while (!said.empty() && (said.back() == L'\n' || said.back() == L'\r' || said.back() == L' ' ||
                           said.back() == L'.')) {
    said.pop_back();
  }
  if (!said.empty()) text += ": " + Bytes(said);
  return text;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Whether the spooler knows the printer; the error code of its answer when it does not.
DWORD PrinterMissing(const std::wstring& name) {
  HANDLE printer = nullptr;
  if (!SpoolerOpenPrinter(const_cast<wchar_t*>(name.c_str()), &printer, nullptr)) {
    const DWORD code = GetLastError();
    return code ? code : ERROR_INVALID_PRINTER_NAME;
  }
  SpoolerClosePrinter(printer);
  return 0;
}

// A DEVNAMES block naming the printer, for the dialog to open at.
HGLOBAL DeviceNames(const std::wstring& name) {
  const std::size_t chars = name.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVNAMES) + (chars + 2) * sizeof(wchar_t));
  if (!block) return nullptr;
  auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
  auto* text = reinterpret_cast<wchar_t*>(names + 1);
  const auto offset = static_cast<WORD>(sizeof(DEVNAMES) / sizeof(wchar_t));
  names->wDriverOffset = static_cast<WORD>(offset + chars);  // ""
  names->wDeviceOffset = offset;
  names->wOutputOffset = static_cast<WORD>(offset + chars + 1);  // ""
  std::wmemcpy(text, name.c_str(), chars);
  GlobalUnlock(block);
  return block;
}

std::wstring DeviceOf(HGLOBAL block) {
  if (!block) return {};
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(block));
  std::wstring device = reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset;
  GlobalUnlock(block);
  return device;
}

// Draws the text from the rectangle's top, left aligned, lines broken between words; the
// height it laid out (0 for no text). Every character is drawn as it stands: an "&" (a
// customer's "& ΣΙΑ") is not taken for the mark of an underlined letter.
int DrawPiece(HDC dc, std::string_view cp1253, RECT& area) {
  if (cp1253.empty()) return 0;
  std::wstring text = Wide(cp1253);
  return DrawTextExW(dc, text.data(), -1, &area, DT_WORDBREAK | DT_NOPREFIX, nullptr);
}

HFONT Font(HDC dc, int points, bool bold) {
  return CreateFontW(-MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0,
                     bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FIXED_PITCH | FF_MODERN, kFace);
}

// One document on the page under way: the logo in the top left corner of the printable area,
// the three texts below it.
void DrawPage(HDC dc, HBITMAP logo, const cPRDOC& doc) {
  // The printable area, read anew for every page: the device context's clipping box.
  RECT printable{};
  if (GetClipBox(dc, &printable) == ERROR) {
    printable = {0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  }
  if (logo) {
    BITMAP size{};
    GetObjectW(logo, sizeof size, &size);
    if (HDC memory = CreateCompatibleDC(dc)) {
      const HGDIOBJ before = SelectObject(memory, logo);
      BitBlt(dc, printable.left + kLogoOffset, printable.top + kLogoOffset, size.bmWidth,
             size.bmHeight, memory, 0, 0, SRCCOPY);
      SelectObject(memory, before);
      DeleteDC(memory);
    }
  }
  SetBkMode(dc, TRANSPARENT);
  RECT area{printable.left + kTextLeft, printable.top + kTextTop, printable.right,
            printable.bottom};
  const HFONT regular = Font(dc, 10, false), bold = Font(dc, 10, true), small = Font(dc, 9, false);
  const HGDIOBJ before = SelectObject(dc, regular);
  area.top += DrawPiece(dc, doc.body, area);
  SelectObject(dc, bold);
  area.top += DrawPiece(dc, doc.totals, area);
  SelectObject(dc, small);
  DrawPiece(dc, doc.tail, area);
  SelectObject(dc, before);
  DeleteObject(regular);
  DeleteObject(bold);
  DeleteObject(small);
}

// The logo of the current folder; null, and the note that says why, when there is none to draw.
HBITMAP LoadLogo(std::string& note) {
  const std::wstring file = Wide(kLogoFile);
  const auto logo = static_cast<HBITMAP>(
      LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (logo) return logo;
  const DWORD code = GetLastError();
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  const std::string where = folder.empty() ? "the current folder" : Bytes(folder);
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
    note = LogoLeftOut(where, "is not there");
  } else {
    // ErrorSuffix: ", error N: the system's words".
    const std::string why = code ? " (" + ErrorSuffix(code).substr(2) + ")" : std::string();
    note = LogoLeftOut(where, "cannot be read as a bitmap" + why);
  }
  return nullptr;
}

}  // namespace

WinGdiPrinter::~WinGdiPrinter() {
  Abandon();
  if (dc_) DeleteDC(Dc(dc_));
}

std::int32_t WinGdiPrinter::LastJobNumber() {
  return printJobCounter;
}

Outcome WinGdiPrinter::Prepare(const std::string& printerName) {
  Abandon();
  if (dc_) DeleteDC(Dc(dc_));
  dc_ = nullptr;
  const std::wstring name = Wide(printerName);
  if (const DWORD missing = PrinterMissing(name)) {
    if (InstalledPrinters().empty())
      return Failure{NoPrinterListed("the print spooler", "Get-Printer in PowerShell")};
    return Failure{"Printer " + Quoted(printerName) + " not found" + ErrorSuffix(missing)};
  }
  if (dialog_ == Dialog::kNone) {
    HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
    if (!dc) {
      return Failure{"Could not open the printer " + Quoted(printerName) +
                     ErrorSuffix(GetLastError())};
    }
    dc_ = dc;
    printer_ = printerName;
    return {};
  }
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.hDevNames = DeviceNames(name);
  dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  dialog.nCopies = 1;
  const BOOL accepted = DialogPrint(&dialog);
  const DWORD problem = accepted ? 0 : DialogExtendedError();
  const std::wstring chosen = DeviceOf(dialog.hDevNames);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (!accepted) {
    if (problem == 0) return kCancelled;
    return Failure{"The print dialog for the printer " + Quoted(printerName) + " failed" +
                   ErrorSuffix(problem)};
  }
  if (!dialog.hDC) {
    return Failure{"The print dialog gave no printer to print on" + ErrorSuffix(GetLastError())};
  }
  dc_ = dialog.hDC;
  printer_ = chosen.empty() ? printerName : Bytes(chosen);
  return {};
}

void WinGdiPrinter::Failed(std::string what, unsigned long code) {
  failure_ = std::move(what) + ErrorSuffix(code);
  if (jobOpen_) AbortDoc(Dc(dc_));
  jobOpen_ = false;
}

void WinGdiPrinter::ReleaseLogo() {
  if (logo_) DeleteObject(static_cast<HBITMAP>(logo_));
  logo_ = nullptr;
}

void WinGdiPrinter::Abandon() {
  if (jobOpen_) AbortDoc(Dc(dc_));
  jobOpen_ = false;
  ReleaseLogo();
}

void WinGdiPrinter::Begin(const std::string&) {
  Abandon();
  failure_.clear();
  note_.clear();
  pages_ = 0;
  if (!dc_) {
    failure_ = "No printer has been prepared";
    return;
  }
  logo_ = LoadLogo(note_);
  printJobCounter = NextCounter(printJobCounter);
  title_ = kTitlePrefix + std::to_string(printJobCounter);
  const std::wstring title = Wide(title_);
  DOCINFOW job{};
  job.cbSize = sizeof job;
  job.lpszDocName = title.c_str();
  if (StartDocW(Dc(dc_), &job) <= 0) {
    Failed("Could not begin the print job " + Quoted(title_) + " on " + Quoted(printer_),
           GetLastError());
    return;
  }
  jobOpen_ = true;
}

void WinGdiPrinter::Add(const cPRDOC& document) {
  if (!failure_.empty()) return;
  ++pages_;
  const std::string page = "page " + std::to_string(pages_) + " of the print job " + Quoted(title_);
  if (StartPage(Dc(dc_)) <= 0) {
    Failed("Could not start " + page + " on " + Quoted(printer_), GetLastError());
    return;
  }
  DrawPage(Dc(dc_), static_cast<HBITMAP>(logo_), document);
  if (EndPage(Dc(dc_)) <= 0)
    Failed("Could not print " + page + " on " + Quoted(printer_), GetLastError());
}

Delivery WinGdiPrinter::Finish() {
  ReleaseLogo();
  Delivery delivery = Ended();
  if (delivery.Ok()) delivery.note = note_;
  return delivery;
}

Delivery WinGdiPrinter::Ended() {
  if (!failure_.empty()) return Failure{failure_};
  jobOpen_ = false;
  if (EndDoc(Dc(dc_)) <= 0) {
    const DWORD code = GetLastError();
    return Failure{"Printer " + Quoted(printer_) + " refused the print job " + Quoted(title_) +
                   ErrorSuffix(code)};
  }
  return {};
}

}  // namespace halyard
