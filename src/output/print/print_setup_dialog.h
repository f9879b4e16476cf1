#pragma once
// The print dialog the tester sees before the first batch, as a seam the window fills.

class QPrinter;

namespace halyard {

class PrintSetupDialog {
 public:
  virtual ~PrintSetupDialog() = default;
  // Shows the dialog for `printer`, which it may change; true when the tester accepted it.
  virtual bool Exec(QPrinter& printer) = 0;
};

}  // namespace halyard
