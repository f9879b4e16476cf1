#pragma once
// The main form: every control of the window, its handlers, the choice of output channel, the
// three foldable boxes, About and Help. The core reads the controls through the form seam.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "form/tab_chain.h"
#include "form/widget_view.h"
#include "generation/generator.h"
#include "generation/run.h"
#include "output/print/qt_gdi_printer.h"
#include "platform/guard/instance_guard.h"

namespace halyard {

class Dialogs;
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
  // The names of the installed printers, as the desktop's print system lists them.
  std::function<std::vector<std::string>()> printerNames;
  std::uint64_t seed = 0;  // the random source's seed, for the runs' manifests
};

class TForm5 final : public QWidget, public WidgetView {
 public:
  // Builds the controls, runs the constructor body (the generator: counters and lists), then
  // FormCreate. After a refused or failed start TerminateRequested() tells the caller to end.
  explicit TForm5(FormServices services, QWidget* parent = nullptr);
  ~TForm5() override;

  bool TerminateRequested() const { return terminateRequested_; }

  // Create and the label "Lines", which start a run, are enabled exactly while Stop is not, so
  // they follow each change of Stop; the focus goes over from the one disabled to the other.
  void SetEnabled(Control control, bool enabled) override;

  // The printer channel behind "GDI printer" and PrintDialog1.
  QtGdiPrinter& Printer() { return printer_; }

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

 protected:
  // At start, the window is kept on its screen (screen_fit.h) when it is shown and again when
  // it is first activated, by which time the desktop has framed it.
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Tab and Shift+Tab follow the design's tab order (TabChain).
  bool focusNextPrevChild(bool next) override;
  // Closing the window during a run stops the run after the batch under way, as Stop does, so
  // that no run goes on unseen once the window is gone.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Handler = void (TForm5::*)();

  QWidget* Named(const char* name) const;
  // Runs a handler; an error escaping it is shown by the standard error report.
  void Handle(Handler handler);
  void ConnectHandlers();
  void Terminate() { terminateRequested_ = true; }

  bool GuardInstance();
  void SaveSettingsOfRun();
  // Opens a web address or a folder on the desktop; when it cannot, says so with the address.
  void OpenOnDesktop(const QString& address, const char* failure);
  void Fold(QWidget* box, int fullHeight, const std::vector<QWidget*>& below);
  void Unfold(QWidget* box, int fullHeight, const std::vector<QWidget*>& below);
  void Toggle(QWidget* box, int fullHeight, const std::vector<QWidget*>& below);
  // The controls that move with a foldable box, besides the bottom row, in their order.
  std::vector<QWidget*> MovedWith(const char* box);
  void ShiftBelow(int d, const std::vector<QWidget*>& below);

  // The manifest of a run, when the setting "Manifest" names one: begun as the run starts,
  // closed with its summary; a failure is shown once.
  void StartManifest(Channel channel);
  void EndManifest(int exitCode);
  void ShowManifestFailure(const std::string& message);

  FormServices services_;
  std::unique_ptr<InstanceGuard> instanceMutex_;
  bool terminateRequested_ = false;
  bool shown_ = false;
  bool activated_ = false;
  TabChain tabChain_;

  int fullHeightEsend = 0;
  int fullHeightCancel = 0;
  int fullHeightDocument = 0;
  std::vector<QWidget*> bottomRow;

  QtGdiPrinter printer_;  // shows PrintDialog1 (the dialogs' print dialog) as it is prepared
  std::unique_ptr<Generator> generator_;
  std::unique_ptr<GenerationRun> run_;
  std::unique_ptr<ManifestRecorder> manifest_;  // of the run under way
};

// The help web page Help opens: the text of the setting "HelpAddress" when there is one, else
// the product's page.
inline constexpr const char* kHelpAddressValue = "HelpAddress";
inline constexpr const char* kHelpAddress = "https://halyard.example.com/help";
std::string HelpAddress(SettingsStore& store);

}  // namespace halyard
