#pragma once
// The Runs view on Qt widgets: the manifest setting, the session's runs, and the verify of the
// run chosen with its findings, a filter, Copy, the verdict and the progress with Cancel. The
// view's logic (RunsView) does the work; this dialog shows it and passes on the tester's acts.

#include <QDialog>

#include "form/runs_view.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace halyard {

class RunsDialog final : public QDialog {
 public:
  RunsDialog(RunsView& view, QWidget* parent);

  // Verify of the run chosen in the list, as its button does; the dialog stays live meanwhile.
  void VerifyChosen();
  // Esc, Close or the frame's close: a verify under way is cancelled first.
  void reject() override;

 private:
  void ShowManifest();
  void ShowRuns();
  void ShowFindings();
  void ShowChoice();
  void SwitchManifest(bool on);
  void CopyFindings();

  RunsView& view_;
  QCheckBox* manifestOn_;
  QLineEdit* manifestFolder_;
  QPushButton* chooseFolder_;
  QTableWidget* runs_;
  QPushButton* verify_;
  QPushButton* cancel_;
  QProgressBar* progress_;
  QLabel* progressText_;
  QLineEdit* filter_;
  QPushButton* copy_;
  QTableWidget* findings_;
  QLabel* verdict_;
};

// Shows the Runs view over `parent` until the tester closes it.
void ShowRunsDialog(RunsView& view, QWidget* parent);

}  // namespace halyard
