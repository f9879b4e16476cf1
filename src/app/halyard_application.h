#pragma once
// The application object: an error that escapes the handling of an event is shown by the
// standard error report, and the program goes on.

#include <QApplication>

namespace halyard {

class Dialogs;

class HalyardApplication final : public QApplication {
 public:
  HalyardApplication(int& argc, char** argv, Dialogs& dialogs);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  Dialogs& dialogs_;
};

}  // namespace halyard
