#include "app/halyard_application.h"

#include "form/error_report.h"

namespace halyard {

HalyardApplication::HalyardApplication(int& argc, char** argv, Dialogs& dialogs)
    : QApplication(argc, argv), dialogs_(dialogs) {}

bool HalyardApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  WithErrorReport(dialogs_, [&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace halyard
