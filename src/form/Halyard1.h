#pragma once
// The main form's logic, without a toolkit: the handlers of every control, the choice of output
// channel and what it restores, the three foldable boxes and what moves with them, Create and
// Stop, About and Help, the guard's question at start, the remembered settings and the run's
// manifest, the tab order and the window kept on its screen. A face (the Qt window on Linux,
// the native window on Windows, the memory face of the tests) builds the controls from the form
// description, implements the form seam and the window seam over them, and calls the handlers
// when the tester acts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_window.h"
#include "form/run_report.h"
#include "form/tab_chain.h"
#include "generation/form_view.h"
#include "generation/generator.h"
#include "generation/run.h"
#include "platform/guard/instance_guard.h"
#include "recorder/recorded_options.h"

namespace halyard {

class Dialogs;
class GdiPrinter;
class RunsView;
class ManifestRecorder;
class SettingsStore;
class SpoolerLoader;

// What the form works with besides its own controls.
struct FormServices {
  Dialogs& dialogs;
  Random& random;  // seeded by the caller, from the clock unless a fixed seed is wanted
  Clock& clock;
  SettingsStore& settings;
  SpoolerLoader* spooler = nullptr;
  // The printer channel behind "GDI printer" and its print dialog; none: not in this build.
  GdiPrinter* printer = nullptr;
  // The names of the installed printers, as the desktop's print system lists them.
  std::function<std::vector<std::string>()> printerNames = {};
  std::uint64_t seed = 0;  // the random source's seed, that of the first run
  // Shows the Runs view in a dialog of the face's, until the tester closes it; none: Runs beeps.
  std::function<void(RunsView&)> showRuns = {};
  char decimalMark = '.';  // the desktop's regional decimal mark
};

// The items the design gives the drop-down lists FUELTYPE, ESLOCATION and ORGANOSIS, with their
// first selections: a face fills them into the controls it has just built.
void FillDesignLists(FormView& form);

// The form seam the run reads is the face's, through the form: every call goes on to the face,
// but for Stop's state, which Create and the label "Lines" follow.
class TForm5 final : public FormView {
 public:
  using Handler = void (TForm5::*)();

  // The face has built every control (FillDesignLists included) at its design place. Gives the
  // focus to the first stop of the tab order, runs the constructor body (the generator:
  // counters and lists) and then FormCreate. After a refused or failed start
  // TerminateRequested() tells the face to end.
  TForm5(FormView& face, FormWindow& window, FormServices services);
  ~TForm5() override;  // FormDestroy
  TForm5(const TForm5&) = delete;
  TForm5& operator=(const TForm5&) = delete;

  bool TerminateRequested() const { return terminateRequested_; }
  bool Running() const { return run_->Running(); }

  // Runs a handler; an error escaping it is shown by the standard error report.
  void Handle(Handler handler);
  // The handler a tester's click on a control of the design runs, null for none: a button's
  // click, a radio button's becoming selected, a pick from SPECIFIC's list, a click into one of
  // the three number boxes or on the label "Lines". Every face routes its events by it.
  static Handler ClickHandler(std::string_view control);

  // What the face tells of its window. Each show keeps the window on its screen, and the first
  // also runs FormShow; the first activation keeps it there again, once the desktop has framed
  // it. Closing the window during a run stops the run after the batch under way, as Stop does,
  // so that no run goes on unseen once the window is gone.
  void WindowShown();
  void WindowActivated();
  void WindowClosing();
  // The tab stop after (or before) `focus`, a control of the design or "" from outside the
  // chain: the design's tab order, passing over what the tester cannot reach (TabChain).
  std::string NextTabStop(std::string_view focus, bool forward) const;

  // Handlers, named after their control and event.
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void OFDOCSClick();
  void SPECIFICClick();
  void OUT_ASCIIClick();
  void OUT_WINPRINTClick();
  void OUT_VIRTUALClick();
  void OUT_DOSPORTClick();
  void ButtonFindClick();
  void BitBtn1Click();
  void Button1Click();
  void ButtonCanClick();
  void ButtonDocClick();
  void ButtonAboutClick();
  void ButtonHelpClick();
  void ButtonCreateClick();
  void ButtonStopClick();
  // A click on the status label: the last run's report in a box, from which it can be copied;
  // the information beep before the first run ends.
  void LabelStatusClick();

  // The report of the last run that ended, "" before the first; the status label's hint too.
  const std::string& RunReport() const { return report_; }
  // Every run of this session that ended, the first first.
  const std::vector<PastRun>& Runs() const { return runs_; }
  // The Runs view: this session's runs, the manifest setting and the verify of a run.
  void ButtonRunsClick();

  // The form seam, on to the face. Create and the label "Lines", which start a run, are enabled
  // exactly while Stop is not, so they follow each change of Stop; the focus goes over from the
  // one disabled to the other.
  std::string Text(Control control) const override { return face_.Text(control); }
  void SetText(Control control, std::string_view text) override { face_.SetText(control, text); }
  bool Checked(Control control) const override { return face_.Checked(control); }
  void SetChecked(Control control, bool checked) override { face_.SetChecked(control, checked); }
  int ItemIndex(Control control) const override { return face_.ItemIndex(control); }
  void SetItemIndex(Control control, int index) override { face_.SetItemIndex(control, index); }
  std::vector<std::string> Items(Control control) const override { return face_.Items(control); }
  void ClearItems(Control control) override { face_.ClearItems(control); }
  void AddItem(Control control, std::string_view text) override { face_.AddItem(control, text); }
  CalendarDate Date(Control control) const override { return face_.Date(control); }
  void SetDate(Control control, CalendarDate date) override { face_.SetDate(control, date); }
  bool Enabled(Control control) const override { return face_.Enabled(control); }
  void SetEnabled(Control control, bool enabled) override;
  void RedrawNow(Control control) override { face_.RedrawNow(control); }
  void ProcessPendingEvents() override { face_.ProcessPendingEvents(); }
  // A message of the run under way is the one that ended it before its first batch.
  void ShowMessage(std::string_view message) override;

 private:
  void Terminate() { terminateRequested_ = true; }
  bool GuardInstance();
  void SaveSettingsOfRun();
  // What the settings store did on its own (a damaged file kept aside), in a box.
  void TellSettingsNotice();
  // Opens a web address or a folder on the desktop; when it cannot, says so with the address.
  void OpenOnDesktop(const std::string& address, const char* failure);

  // Folding: a box, the button that folds it, its full height and the controls that move with
  // it besides the bottom row. The boxes from the top: "ESEND", "CANCELATION", "Document".
  struct Fold {
    const char* box;
    const char* button;
    int fullHeight;
    std::vector<const char*> below;
  };
  static constexpr int kFoldCount = 3;
  Fold FoldNumber(int k) const;
  bool Open(const Fold& fold) const;
  void Toggle(const Fold& fold);
  void FoldBox(const Fold& fold);
  void UnfoldBox(const Fold& fold);
  // What the fold's button tells assistive tools, and its box's controls hidden while folded.
  void TellFold(const Fold& fold, bool open);
  void ShiftBelow(int d, const std::vector<const char*>& below);
  void KeepOnScreen();
  // The window's place and open boxes, remembered on closing and brought back at start where
  // they fit the screen.
  void RestoreLayout();
  void SaveLayout();

  // The manifest of a run, when the setting "Manifest" names one: begun as the run starts,
  // closed with its summary; a failure is shown once.
  void StartManifest(Channel channel);
  void EndManifest(int exitCode);
  void ShowManifestFailure(const std::string& message);
  // A failed batch of the run under way: the first asks whether to go on.
  void BatchFailed(const DeliveredBatch& batch);
  void EndOfRun(const RunSummary& summary);

  FormView& face_;
  FormWindow& window_;
  FormServices services_;
  std::unique_ptr<InstanceGuard> instanceMutex_;
  bool terminateRequested_ = false;
  bool shown_ = false;
  bool activated_ = false;
  TabChain tabChain_;

  int fullHeightEsend = 0;
  int fullHeightCancel = 0;
  int fullHeightDocument = 0;
  std::vector<const char*> bottomRow;

  std::unique_ptr<Generator> generator_;
  std::unique_ptr<GenerationRun> run_;
  std::unique_ptr<ManifestRecorder> manifest_;  // of the run under way
  RunAccount account_;                          // of the run under way, or of the last
  RecordedOptionList designChoices_;            // the form's choices as it opened
  std::string report_;
  std::vector<PastRun> runs_;
  int runsBegun_ = 0;  // runs that read the form, this session
};

// The help web page Help opens: the text of the setting "HelpAddress" when there is one, else
// the product's page.
inline constexpr const char* kHelpAddressValue = "HelpAddress";
inline constexpr const char* kHelpAddress = "https://halyard.example.com/help";
std::string HelpAddress(SettingsStore& store);

}  // namespace halyard
