// The printer channel's module: Qt's print support, printing without a window or a dialog.
#include "printer_module.h"

#include <cstdio>

#include <QGuiApplication>
#include <QtGlobal>

#include "output/print/installed_printers.h"
#include "output/print/qt_gdi_printer.h"
#include "support/cp1253.h"

namespace halyard::cli {
namespace {

// Qt's own notes to developers are not the tester's business; its errors still show.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "halyard-cli: %s\n", ShownText(message.toStdString()).c_str());
  }
}

// Qt's print support needs a Qt application; the offscreen platform needs no display.
class CommandLinePrinter final : public PrinterChannel {
 public:
  CommandLinePrinter() : PrinterChannel(channel_), app_(argc_, argv_) {}

  // Without a target, the first installed printer in alphabetical order, as choosing the
  // printer channel on the window puts there.
  Outcome Prepare(const std::string& printerName) override {
    if (printerName.empty()) {
      const std::vector<std::string> names = InstalledPrinterNames();
      if (!names.empty()) return channel_.Prepare(Utf8ToCp1253(names.front()));
    }
    return channel_.Prepare(printerName);
  }

 private:
  static inline int argc_ = 3;
  static inline char name_[] = "halyard-cli";
  static inline char platformOption_[] = "-platform";
  static inline char platform_[] = "offscreen";
  static inline char* argv_[] = {name_, platformOption_, platform_, nullptr};

  QGuiApplication app_;
  QtGdiPrinter channel_;
};

}  // namespace
}  // namespace halyard::cli

halyard::cli::PrinterChannel* HalyardCliPrinterChannel() {
  qInstallMessageHandler(halyard::cli::QuietQtMessages);
  return new halyard::cli::CommandLinePrinter();
}
