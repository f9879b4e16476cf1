#pragma once
// PrintDialog1: the print dialog the run shows before printing, through the form's dialogs.

#include "output/print/print_setup_dialog.h"

class QWidget;

namespace halyard {

class Dialogs;

class PrintDialog final : public PrintSetupDialog {
 public:
  PrintDialog(Dialogs& dialogs, QWidget& owner) : dialogs_(dialogs), owner_(owner) {}
  bool Exec(QPrinter& printer) override;

 private:
  Dialogs& dialogs_;
  QWidget& owner_;
};

}  // namespace halyard
