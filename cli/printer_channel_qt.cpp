#include "printer_channel.h"

#include <cstdio>

#include <QGuiApplication>
#include <QPrinterInfo>
#include <QStringList>
#include <QtGlobal>

#include "output/print/qt_gdi_printer.h"
#include "support/cp1253.h"

namespace halyard::cli {
namespace {

// Qt's own notes to developers are not the tester's business; its errors still show.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "halyard-cli: %s\n", qPrintable(message));
  }
}

// Qt's print support needs a Qt application; the offscreen platform needs no display.
class CommandLinePrinter final : public PrinterChannel {
 public:
  CommandLinePrinter() : app_(argc_, argv_) {}

  // Without a target, the first installed printer in alphabetical order, as choosing the
  // printer channel on the window puts there.
  Outcome Prepare(const std::string& printerName) override {
    if (printerName.empty()) {
      QStringList names = QPrinterInfo::availablePrinterNames();
      names.sort(Qt::CaseInsensitive);
      if (!names.isEmpty()) return printer_.Prepare(Utf8ToCp1253(names.front().toStdString()));
    }
    return printer_.Prepare(printerName);
  }
  void Begin(const std::string& target) override {
    printer_.Begin(target);
    pending_ = 0;
  }
  void Add(const cPRDOC& document) override {
    printer_.Add(document);
    ++pending_;
  }
  Delivery Finish() override {
    Delivery delivery = printer_.Finish();
    Counted(delivery, pending_);
    return delivery;
  }
  void Abandon() override { printer_.Abandon(); }

 private:
  std::int64_t pending_ = 0;  // pages of the job under way
  static inline int argc_ = 3;
  static inline char name_[] = "halyard-cli";
  static inline char platformOption_[] = "-platform";
  static inline char platform_[] = "offscreen";
  static inline char* argv_[] = {name_, platformOption_, platform_, nullptr};

  QGuiApplication app_;
  QtGdiPrinter printer_;
};

}  // namespace

std::unique_ptr<PrinterChannel> MakePrinterChannel() {
  qInstallMessageHandler(QuietQtMessages);
  return std::make_unique<CommandLinePrinter>();
}

}  // namespace halyard::cli
