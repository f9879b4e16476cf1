#include "form/Halyard1.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "form/application_title.h"
#include "form/form_text.h"
#include "form/error_report.h"
#include "form/form_builder.h"
#include "form/form_description.h"
#include "form/screen_fit.h"
#include "generation/channel_defaults.h"
#include "generation/form_defaults.h"
#include "generation/tables.h"
#include "platform/dialogs/dialogs.h"
#include "form/form_settings.h"
#include "platform/version/file_version.h"
#include "recorder/manifest_recorder.h"
#include "recorder/recorded_options.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/native_path.h"

namespace halyard {
namespace {

constexpr int kFoldedHeight = 20;
constexpr int kBelowComplex = 15;  // the client area ends this far below the "Complex" box

constexpr const char* kCopyright = "Copyright (C) Orvane. All rights reserved.";

constexpr const char* kHelpNotOpened =
    "Could not open the help page: the desktop has no web browser for it, or could not start "
    "one. Its address, to open by hand:\r\n";
constexpr const char* kFolderNotOpened =
    "Could not open the folder: the desktop has no file browser for it, or could not start one. "
    "The folder, to open by hand:\r\n";

// Whether a target text names an existing folder.
bool IsFolder(const std::string& text) {
  std::error_code ec;
  return !text.empty() && std::filesystem::is_directory(NativePath(text), ec);
}

}  // namespace

TForm5::TForm5(FormServices services, QWidget* parent)
    : QWidget(parent),
      WidgetView(*this, services.dialogs),
      services_(std::move(services)),
      printer_([this](QPrinter& printer) { return services_.dialogs.PrintSetup(this, printer); }) {
  // The form description.
  const WindowDescription& window = MainWindowDescription();
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(
      QString::fromLatin1(window.caption.data(), static_cast<qsizetype>(window.caption.size())));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  tabChain_ = TabChain(BuildMainForm(*this));
  BindWidgets();
  // The progress text ends before Help, as far from it as the label stands from Stop.
  QWidget* status = Named("LabelStatus");
  const QWidget* stop = Named("ButtonStop");
  const int gap = status->x() - (stop->x() + stop->width());
  status->setMaximumWidth(Named("ButtonHelp")->x() - gap - status->x());
  for (const auto& fuel : FuelTypeItems()) AddItem(Control::FUELTYPE, fuel);
  for (const auto item : form_defaults::kEsLocationItems) AddItem(Control::ESLOCATION, item);
  SetItemIndex(Control::ESLOCATION, form_defaults::kEsLocationIndex);
  for (const auto item : form_defaults::kOrganosisItems) AddItem(Control::ORGANOSIS, item);
  SetItemIndex(Control::ORGANOSIS, form_defaults::kOrganosisIndex);
  setFixedSize(window.clientWidth, window.clientHeight);
  move(window.left, window.top);
  ConnectHandlers();
  tabChain_.Next(nullptr, true)->setFocus();  // "Ascii file", the first of the tab order

  // The constructor body: counters, reference lists, the run.
  generator_ = std::make_unique<Generator>(*this, services_.random, services_.clock);
  const QString mark = QLocale::system().decimalPoint();
  if (mark.size() == 1 && mark[0].unicode() < 0x80)
    generator_->SetDecimalMark(static_cast<char>(mark[0].unicode()));
  run_ = std::make_unique<GenerationRun>(
      *generator_,
      RunServices{.saveSettings = [this] { SaveSettingsOfRun(); },
                  .printer = &printer_,
                  .spooler = services_.spooler,
                  .observer = RunObserver{[this](Channel channel) { StartManifest(channel); },
                                          [this](const ComposedDocument& document) {
                                            if (manifest_) manifest_->Composed(document);
                                          },
                                          [this](const DeliveredBatch& batch) {
                                            if (manifest_) manifest_->Delivered(batch);
                                          }},
                  .jobs = DefaultJobs()});

  FormCreate();
}

TForm5::~TForm5() {
  FormDestroy();
}

QWidget* TForm5::Named(const char* name) const {
  return findChild<QWidget*>(QString::fromLatin1(name));
}

void TForm5::Handle(Handler handler) {
  WithErrorReport(services_.dialogs, this, [&] { (this->*handler)(); });
}

void TForm5::ConnectHandlers() {
  auto onClick = [this](const char* name, Handler handler) {
    connect(static_cast<QAbstractButton*>(Named(name)), &QAbstractButton::clicked, this,
            [this, handler] { Handle(handler); });
  };
  // A radio button's handler runs when it becomes selected, by the tester's hand.
  auto onSelect = [this](const char* name, Handler handler) {
    connect(static_cast<QRadioButton*>(Named(name)), &QRadioButton::toggled, this,
            [this, handler](bool on) {
              if (on) Handle(handler);
            });
  };
  onSelect("OUT_ASCII", &TForm5::OUT_ASCIIClick);
  onSelect("OUT_SAP", &TForm5::OUT_ASCIIClick);
  onSelect("OUT_WINPRINT", &TForm5::OUT_WINPRINTClick);
  onSelect("OUT_VIRTUAL", &TForm5::OUT_VIRTUALClick);
  onSelect("OUT_DOSPORT", &TForm5::OUT_DOSPORTClick);
  onClick("ButtonFind", &TForm5::ButtonFindClick);
  onClick("BitBtn1", &TForm5::BitBtn1Click);
  onClick("Button1", &TForm5::Button1Click);
  onClick("ButtonCan", &TForm5::ButtonCanClick);
  onClick("ButtonDoc", &TForm5::ButtonDocClick);
  onClick("ButtonAbout", &TForm5::ButtonAboutClick);
  onClick("ButtonHelp", &TForm5::ButtonHelpClick);
  onClick("ButtonCreate", &TForm5::ButtonCreateClick);
  onClick("ButtonStop", &TForm5::ButtonStopClick);
  // Esc is Stop's key: it stops a run under way, and does nothing while Stop is disabled.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), Named("ButtonStop"));
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] { Handle(&TForm5::ButtonStopClick); });
  connect(static_cast<QComboBox*>(Named("SPECIFIC")), &QComboBox::activated, this,
          [this] { Handle(&TForm5::SPECIFICClick); });
  // Clicks into the three number boxes and on the label "Lines".
  for (const char* name : {"OFDOCS", "OFBATCH", "OFLINES", "Label12"})
    Named(name)->installEventFilter(this);
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isEnabled() &&
        widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      if (watched == Named("Label12")) {
        Handle(&TForm5::ButtonCreateClick);
      } else {
        Handle(&TForm5::OFDOCSClick);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Settings that cannot be saved at all are reported, and the run goes on without them; a value
// that fails on the way ends the run, reaching the standard error report from the handler.
void TForm5::SaveSettingsOfRun() {
  const Outcome saved = SaveSettings(*this, services_.settings);
  if (saved.Failed()) ShowErrorReport(services_.dialogs, this, saved.Message());
}

// Start-up, after the constructor body.

void TForm5::FormCreate() {
  if (!GuardInstance()) {
    Terminate();
    return;
  }
  // A remembered value the store cannot read is reported; the start goes on without it.
  WithErrorReport(services_.dialogs, this, [this] {
    RestoreChannel(*this, services_.settings,
                   ChannelHandlers{[this] { OUT_ASCIIClick(); }, [this] { OUT_WINPRINTClick(); },
                                   [this] { OUT_VIRTUALClick(); }, [this] { OUT_DOSPORTClick(); }});
  });
  const LocalTime today = services_.clock.Now();
  SetDate(Control::DOCDATE, {today.year, today.month, today.day});

  fullHeightEsend = Named("Panel1")->height();
  fullHeightCancel = Named("GroupBoxCan")->height();
  fullHeightDocument = Named("GroupBoxDoc")->height();
  bottomRow.clear();
  for (const char* name :
       {"COMPLEX", "ButtonCreate", "ButtonStop", "LabelStatus", "ButtonHelp", "ButtonAbout"})
    bottomRow.push_back(Named(name));
  Fold(Named("Panel1"), fullHeightEsend, MovedWith("Panel1"));
  Fold(Named("GroupBoxCan"), fullHeightCancel, MovedWith("GroupBoxCan"));
  Fold(Named("GroupBoxDoc"), fullHeightDocument, MovedWith("GroupBoxDoc"));
}

bool TForm5::GuardInstance() {
  instanceMutex_ = InstanceGuard::Acquire(kInstanceName);
  switch (instanceMutex_->GetState()) {
    case InstanceGuard::State::kFirst:
      return true;
    case InstanceGuard::State::kAlreadyRunning:
      return services_.dialogs.Confirm(this, ApplicationTitle(),
                                       QString::fromLatin1(kAlreadyRunningQuestion));
    case InstanceGuard::State::kFailed:
      break;
  }
  std::string text = kGuardFailureText + ErrorCodeText(instanceMutex_->ErrorCode());
  if (!instanceMutex_->Reason().empty()) text += "\n" + instanceMutex_->Reason();
  ShowMessage(text);
  return false;
}

void TForm5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    Handle(&TForm5::FormShow);
  }
  KeepOnScreen(*this);
}

void TForm5::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
    activated_ = true;
    KeepOnScreen(*this);
  }
}

bool TForm5::focusNextPrevChild(bool next) {
  QWidget* to = tabChain_.Next(focusWidget(), next);
  if (!to) return false;
  to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void TForm5::closeEvent(QCloseEvent* event) {
  if (run_->Running()) run_->ButtonStopClick();
  QWidget::closeEvent(event);
}

void TForm5::FormShow() {
  SetChecked(Control::DOCDATE, false);
}

void TForm5::FormDestroy() {
  instanceMutex_.reset();
}

// The number of documents and the kind of run.

void TForm5::OFDOCSClick() {
  SetChecked(Control::DOCENUM2, true);
}
void TForm5::SPECIFICClick() {
  SetChecked(Control::DOCENUM3, true);
}

// The output channel and its target.

void TForm5::OUT_ASCIIClick() {
  LoadSettings(*this, services_.settings);
  SetEnabled(Control::ButtonFind, true);
}

void TForm5::OUT_WINPRINTClick() {
  ClearItems(Control::OUTPRINTER);
  if (services_.printerNames) {
    for (const std::string& name : services_.printerNames())
      AddItem(Control::OUTPRINTER, Utf8ToCp1253(name));
  }
  if (!Items(Control::OUTPRINTER).empty()) SetItemIndex(Control::OUTPRINTER, 0);
  SetEnabled(Control::ButtonFind, false);
}

void TForm5::OUT_VIRTUALClick() {
  ClearItems(Control::OUTPRINTER);
  SetText(Control::OUTPRINTER, channel_defaults::kVirtualPrinter);
  SetEnabled(Control::ButtonFind, false);
}

void TForm5::OUT_DOSPORTClick() {
  ClearItems(Control::OUTPRINTER);
  SetText(Control::OUTPRINTER, channel_defaults::kPort);
  SetEnabled(Control::ButtonFind, false);
}

void TForm5::ButtonFindClick() {
  // The chooser opens at the current target when it is a folder.
  const std::string target = Text(Control::OUTPRINTER);
  const std::optional<QString> folder = services_.dialogs.ChooseFolder(
      this, QStringLiteral("Output ascii folder"), IsFolder(target) ? Decode(target) : QString());
  if (folder) SetText(Control::OUTPRINTER, Encode(*folder));
}

void TForm5::BitBtn1Click() {
  const std::string folder = Text(Control::OUTPRINTER);
  if (Checked(Control::OUT_ASCII) && IsFolder(folder)) {
    OpenOnDesktop(Decode(folder), kFolderNotOpened);
  } else {
    services_.dialogs.Beep();
  }
}

void TForm5::OpenOnDesktop(const QString& address, const char* failure) {
  if (!services_.dialogs.OpenAddress(address))
    services_.dialogs.Message(this, ApplicationTitle(), QString::fromLatin1(failure) + address,
                              Dialogs::Icon::kError);
}

// Folding.

std::vector<QWidget*> TForm5::MovedWith(const char* box) {
  const std::string_view name = box;
  if (name == "Panel1")
    return {Named("GroupBoxCan"), Named("ButtonCan"), Named("GroupBoxDoc"), Named("ButtonDoc")};
  if (name == "GroupBoxCan") return {Named("GroupBoxDoc"), Named("ButtonDoc")};
  return {};
}

void TForm5::Button1Click() {
  Toggle(Named("Panel1"), fullHeightEsend, MovedWith("Panel1"));
}
void TForm5::ButtonCanClick() {
  Toggle(Named("GroupBoxCan"), fullHeightCancel, MovedWith("GroupBoxCan"));
}
void TForm5::ButtonDocClick() {
  Toggle(Named("GroupBoxDoc"), fullHeightDocument, MovedWith("GroupBoxDoc"));
}

void TForm5::Toggle(QWidget* box, int fullHeight, const std::vector<QWidget*>& below) {
  if (box->height() == fullHeight) {
    Fold(box, fullHeight, below);
  } else {
    Unfold(box, fullHeight, below);
  }
  KeepOnScreen(*this);
}

void TForm5::Fold(QWidget* box, int fullHeight, const std::vector<QWidget*>& below) {
  box->resize(box->width(), kFoldedHeight);
  ShiftBelow(fullHeight - box->height(), below);
}

void TForm5::Unfold(QWidget* box, int fullHeight, const std::vector<QWidget*>& below) {
  const int d = box->height() - fullHeight;
  box->resize(box->width(), fullHeight);
  ShiftBelow(d, below);
}

void TForm5::ShiftBelow(int d, const std::vector<QWidget*>& below) {
  for (QWidget* w : below) w->move(w->x(), w->y() - d);
  for (QWidget* w : bottomRow) w->move(w->x(), w->y() - d);
  const QWidget* complex = Named("COMPLEX");
  setFixedSize(width(), complex->y() + complex->height() + kBelowComplex);
}

// About, Help, Create and Stop.

void TForm5::ButtonAboutClick() {
  std::string version;
  FileVersionText(nullptr, version);  // of the running program
  const QString text = ApplicationTitle() + QStringLiteral("\r\nVersion ") + Decode(version) +
                       QStringLiteral("\r\n") + QString::fromLatin1(kCopyright);
  services_.dialogs.Message(this, ApplicationTitle(), text, Dialogs::Icon::kInformation);
}

void TForm5::ButtonHelpClick() {
  OpenOnDesktop(Decode(HelpAddress(services_.settings)), kHelpNotOpened);
}

std::string HelpAddress(SettingsStore& store) {
  try {
    if (const auto key = store.OpenReadOnly(kRegistryKeyPath)) {
      if (std::string address = key->ReadString(kHelpAddressValue); !address.empty())
        return address;
    }
  } catch (const std::exception&) {
    // a value of another type: the default serves
  }
  return kHelpAddress;
}

void TForm5::ButtonCreateClick() {
  if (run_->Running()) {
    run_->ButtonCreateClick();  // refused: the run under way keeps its manifest
    return;
  }
  RunSummary summary;
  try {
    summary = run_->ButtonCreateClick();
  } catch (...) {
    EndManifest(1);
    throw;
  }
  EndManifest(summary.failedBatches > 0 ? 1 : 0);
}

void TForm5::StartManifest(Channel channel) {
  manifest_.reset();
  try {
    const std::string setting = ManifestSetting(services_.settings);
    if (setting.empty()) return;
    Result<ManifestWriter> writer =
        ManifestWriter::Create(ManifestFileFor(setting, services_.clock.Now()));
    if (!writer.Ok()) return ShowManifestFailure(writer.Message());
    RunRecord run;
    FileVersionText(nullptr, run.version);
    run.seed = services_.seed;
    run.channel = ChannelName(channel);
    run.options = RecordedOptions(*this, generator_->DecimalMark());
    manifest_ = std::make_unique<ManifestRecorder>(
        std::move(*writer), std::move(run),
        [this](const std::string& message) { ShowManifestFailure(message); });
  } catch (const std::exception& error) {
    ShowManifestFailure(error.what());
  }
}

void TForm5::EndManifest(int exitCode) {
  if (!manifest_) return;
  manifest_->End(exitCode);
  manifest_.reset();
}

void TForm5::ShowManifestFailure(const std::string& message) {
  services_.dialogs.Message(this, ApplicationTitle(), Decode(message), Dialogs::Icon::kError);
}

void TForm5::ButtonStopClick() {
  run_->ButtonStopClick();
}

void TForm5::SetEnabled(Control control, bool enabled) {
  if (control != Control::ButtonStop) return WidgetView::SetEnabled(control, enabled);
  QWidget* on = Widget(enabled ? Control::ButtonStop : Control::ButtonCreate);
  QWidget* off = Widget(enabled ? Control::ButtonCreate : Control::ButtonStop);
  on->setEnabled(true);
  Named("Label12")->setEnabled(!enabled);
  if (focusWidget() == off) on->setFocus(Qt::OtherFocusReason);
  off->setEnabled(false);
}

}  // namespace halyard
