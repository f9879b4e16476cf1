#include "output/print/qt_gdi_printer.h"

#include <filesystem>
#include <system_error>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include "output/print/page_painter.h"
#include "output/print/print_system.h"
#include "support/cp1253.h"
#include "support/integers.h"

namespace halyard {
namespace {

constexpr const char* kTitlePrefix = "halyard ";

// Raised at the start of every job, never reset while the program runs; wraps like the
// signed 32-bit number it is.
std::int32_t printJobCounter = 0;

std::int32_t NextJobNumber() {
  printJobCounter = NextCounter(printJobCounter);
  return printJobCounter;
}

std::unique_ptr<QPrinter> PdfPrinter(const PdfFileTarget& target) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(target.path));
  printer->setResolution(target.dotsPerInch);
  printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     target.marginsPoints, QPageLayout::Point));
  return printer;
}

// The job's printer as the tester knows it, in quotes: the queue, or the file standing in for one.
std::string Destination(const QPrinter& printer) {
  const QString name = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName()
                                                                        : printer.outputFileName();
  return "\"" + Utf8ToCp1253(name.toStdString()) + "\"";
}

// The logo of the current folder; a null image and the note that says why when there is none
// to draw.
QImage LoadLogo(std::string& note) {
  const QString file = QString::fromLatin1(kLogoFile);
  QImageReader reader(file, "BMP");
  QImage logo;
  if (reader.read(&logo)) return logo;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  const std::string where = error ? "the current folder" : Utf8ToCp1253(folder.string());
  note = QFileInfo::exists(file)
             ? LogoLeftOut(where, "cannot be read as a bitmap (" +
                                      Utf8ToCp1253(reader.errorString().toStdString()) + ")")
             : LogoLeftOut(where, "is not there");
  return QImage();
}

}  // namespace

QtGdiPrinter::QtGdiPrinter(PrintSetupDialog dialog) : dialog_(std::move(dialog)) {}
QtGdiPrinter::~QtGdiPrinter() = default;

std::int32_t QtGdiPrinter::LastJobNumber() {
  return printJobCounter;
}

Outcome QtGdiPrinter::Prepare(const std::string& printerName) {
  Abandon();
  printer_.reset();
  std::unique_ptr<QPrinter> printer;
  if (pdf_) {
    printer = PdfPrinter(*pdf_);
  } else {
    // Constructed from the queue's own description, so its resolution and margins are that
    // queue's rather than those of the default printer.
    const QPrinterInfo info =
        QPrinterInfo::printerInfo(QString::fromStdString(Cp1253ToUtf8(printerName)));
    if (info.isNull()) {
      if (QPrinterInfo::availablePrinterNames().isEmpty())
        return Failure{NoPrinterListed("the print system", "lpstat -e")};
      return Failure{"Printer \"" + printerName + "\" not found"};
    }
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  if (dialog_ && !dialog_(*printer)) return kCancelled;
  printer_ = std::move(printer);
  return {};
}

void QtGdiPrinter::Abandon() {
  if (!painter_.isActive()) return;
  printer_->abort();
  painter_.end();
}

void QtGdiPrinter::Begin(const std::string&) {
  Abandon();
  failure_.clear();
  note_.clear();
  pages_ = 0;
  if (!printer_) {
    failure_ = "No printer has been prepared";
    return;
  }
  logo_ = LoadLogo(note_);
  title_ = kTitlePrefix;
  title_ += std::to_string(NextJobNumber());
  printer_->setDocName(QString::fromStdString(title_));
  if (!painter_.begin(printer_.get())) {
    failure_ = "Could not begin the print job \"" + title_ + "\" on " + Destination(*printer_);
  }
}

void QtGdiPrinter::Add(const cPRDOC& document) {
  if (!failure_.empty()) return;
  if (pages_ > 0 && !printer_->newPage()) {
    painter_.end();
    failure_ = "Could not start a new page of the print job \"" + title_ + "\"";
    return;
  }
  ++pages_;
  // The printable area, in dots from its own top left corner, read anew for every page.
  const QRectF printable(0, 0, printer_->width(), printer_->height());
  DrawDocumentPage(painter_, printable, logo_, document);
}

Delivery QtGdiPrinter::Finish() {
  logo_ = QImage();
  Delivery delivery = Ended();
  if (delivery.Ok()) delivery.note = note_;
  return delivery;
}

Delivery QtGdiPrinter::Ended() {
  if (!failure_.empty()) return Failure{failure_};
  if (!painter_.end()) {
    return Failure{"Could not end the print job \"" + title_ + "\" on " + Destination(*printer_)};
  }
  if (printer_->outputFormat() == QPrinter::NativeFormat) {
    const std::string refusal = RefusalOfLastJob();
    if (!refusal.empty()) {
      return Failure{"Printer " + Destination(*printer_) + " refused the print job \"" + title_ +
                     "\": " + Utf8ToCp1253(refusal)};
    }
  }
  return {};
}

}  // namespace halyard
