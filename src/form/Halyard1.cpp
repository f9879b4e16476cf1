#include "form/Halyard1.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "form/accessible_text.h"
#include "form/application_title.h"
#include "form/error_report.h"
#include "form/form_description.h"
#include "form/form_settings.h"
#include "form/runs_view.h"
#include "form/screen_fit.h"
#include "generation/channel_defaults.h"
#include "generation/form_defaults.h"
#include "generation/run_counters.h"
#include "generation/tables.h"
#include "output/output_folder.h"
#include "platform/dialogs/dialogs.h"
#include "platform/version/file_version.h"
#include "recorder/manifest_recorder.h"
#include "recorder/recorded_options.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/integers.h"
#include "support/native_path.h"

namespace halyard {
namespace {

constexpr int kFoldedHeight = 20;
constexpr int kBelowComplex = 15;  // the client area ends this far below the "Complex" box

constexpr const char* kCopyright = "Copyright (C) Orvane. All rights reserved.";

constexpr const char* kGoOnOrStop =
    "\r\n\r\nGo on makes the rest of the run and counts its later failures without asking "
    "again; Stop (or Esc) ends the run after the batch under way.";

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

// The field whose value makes a run make no documents, as the status line says it after the
// run: a count of Random documents or a batch size that is not a whole number above 0. "" when
// the values make documents.
std::string WhatMakesNothing(const FormView& form) {
  const auto said = [](const char* field, const std::string& value) {
    return std::string(field) + " \"" + value + "\" makes no documents";
  };
  if (const std::string count = form.Text(Control::OFDOCS);
      form.Checked(Control::DOCENUM2) && WholeInteger(count) <= 0)
    return said("Count", count);
  if (const std::string batch = form.Text(Control::OFBATCH); LeadingInteger(batch) <= 0)
    return said("Batch", batch);
  return {};
}

// `file` with "-n" before its extension: "run.jsonl" as "run-2.jsonl", "run" as "run-2".
std::string NameVariant(const std::string& file, int n) {
  const std::size_t slash = file.find_last_of(std::string("/") + channel_defaults::kPathSeparator);
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot <= name) dot = file.size();  // ".jsonl" is a name
  return file.substr(0, dot) + "-" + std::to_string(n) + file.substr(dot);
}

// The manifest of a run that starts at `start`, made new under a name nothing has (never over
// another run's file, never through a link): in the folder a setting names, the time's name,
// then "-2", "-3"... after it for runs started in the same second; for a setting that names a
// file, that file while nothing is there, then the first of "-2", "-3"... after its name that
// is free. `file` is the manifest's name.
Result<ManifestWriter> CreateRunManifest(const std::string& setting, const LocalTime& start,
                                         std::string& file) {
  const std::string first = ManifestFileFor(setting, start);
  constexpr int kMostNames = 100000;
  file = first;
  for (int n = 2;; ++n) {
    Result<ManifestWriter> writer = ManifestWriter::Create(file, ManifestWriter::Existing::kRefuse);
    std::error_code ec;
    if (writer.Ok() || n > kMostNames ||
        !std::filesystem::exists(std::filesystem::symlink_status(NativePath(file), ec)))
      return writer;
    file = NameVariant(first, n);
  }
}

}  // namespace

void FillDesignLists(FormView& form) {
  for (const auto& fuel : FuelTypeItems()) form.AddItem(Control::FUELTYPE, fuel);
  for (const auto item : form_defaults::kEsLocationItems) form.AddItem(Control::ESLOCATION, item);
  form.SetItemIndex(Control::ESLOCATION, form_defaults::kEsLocationIndex);
  for (const auto item : form_defaults::kOrganosisItems) form.AddItem(Control::ORGANOSIS, item);
  form.SetItemIndex(Control::ORGANOSIS, form_defaults::kOrganosisIndex);
}

TForm5::TForm5(FormView& face, FormWindow& window, FormServices services)
    : face_(face), window_(window), services_(std::move(services)), tabChain_(face, window) {
  window_.Focus(tabChain_.Next({}, true));  // "Ascii file", the first of the tab order

  // The constructor body: counters, reference lists, the run.
  generator_ = std::make_unique<Generator>(*this, services_.random, services_.clock);
  generator_->SetDecimalMark(services_.decimalMark);
  // The choices as the form opens, before anything is restored: a run's report names those
  // that differ.
  designChoices_ = RecordedOptions(*this, services_.decimalMark);
  run_ = std::make_unique<GenerationRun>(
      *generator_,
      RunServices{.saveSettings = [this] { SaveSettingsOfRun(); },
                  .printer = services_.printer,
                  .spooler = services_.spooler,
                  .observer = RunObserver{[this](Channel channel) { StartManifest(channel); },
                                          [this](const ComposedDocument& document) {
                                            if (manifest_) manifest_->Composed(document);
                                          },
                                          [this](const DeliveredBatch& batch) {
                                            account_.Delivered(batch);
                                            if (manifest_) manifest_->Delivered(batch);
                                          }},
                  .jobs = DefaultJobs(),
                  .failed = [this](const DeliveredBatch& batch) { BatchFailed(batch); }});

  FormCreate();
}

TForm5::~TForm5() {
  FormDestroy();
}

void TForm5::Handle(Handler handler) {
  WithErrorReport(services_.dialogs, [&] { (this->*handler)(); });
}

TForm5::Handler TForm5::ClickHandler(std::string_view control) {
  static constexpr std::pair<std::string_view, Handler> kHandlers[] = {
      {"OUT_ASCII", &TForm5::OUT_ASCIIClick},
      {"OUT_SAP", &TForm5::OUT_ASCIIClick},
      {"OUT_WINPRINT", &TForm5::OUT_WINPRINTClick},
      {"OUT_VIRTUAL", &TForm5::OUT_VIRTUALClick},
      {"OUT_DOSPORT", &TForm5::OUT_DOSPORTClick},
      {"ButtonFind", &TForm5::ButtonFindClick},
      {"BitBtn1", &TForm5::BitBtn1Click},
      {"OFDOCS", &TForm5::OFDOCSClick},
      {"OFBATCH", &TForm5::OFDOCSClick},
      {"OFLINES", &TForm5::OFDOCSClick},
      {"SPECIFIC", &TForm5::SPECIFICClick},
      {"Button1", &TForm5::Button1Click},
      {"ButtonCan", &TForm5::ButtonCanClick},
      {"ButtonDoc", &TForm5::ButtonDocClick},
      {"ButtonCreate", &TForm5::ButtonCreateClick},
      {"Label12", &TForm5::ButtonCreateClick},
      {"ButtonStop", &TForm5::ButtonStopClick},
      {"ButtonAbout", &TForm5::ButtonAboutClick},
      {"ButtonHelp", &TForm5::ButtonHelpClick},
      {"LabelStatus", &TForm5::LabelStatusClick},
      {"ButtonRuns", &TForm5::ButtonRunsClick},
  };
  for (const auto& [name, handler] : kHandlers)
    if (name == control) return handler;
  return nullptr;
}

// Settings that cannot be saved at all are reported, and the run goes on without them; a value
// that fails on the way ends the run, reaching the standard error report from the handler. A
// folder that cannot be made is not remembered; the run's preparation then tells why.
void TForm5::SaveSettingsOfRun() {
  const std::string target = Text(Control::OUTPRINTER);
  const bool rememberFolder =
      !Checked(Control::OUT_ASCII) || (!target.empty() && MakeOutputFolder(target).Ok());
  const Outcome saved = SaveSettings(*this, services_.settings, rememberFolder);
  if (saved.Failed()) ShowErrorReport(services_.dialogs, saved.Message());
  TellSettingsNotice();
}

void TForm5::TellSettingsNotice() {
  if (const std::string notice = services_.settings.TakeNotice(); !notice.empty())
    services_.dialogs.Message(kApplicationTitle, notice, Dialogs::Icon::kError);
}

// Start-up, after the constructor body.

void TForm5::FormCreate() {
  if (!GuardInstance()) {
    Terminate();
    return;
  }
  // A remembered value the store cannot read is reported; the start goes on without it.
  WithErrorReport(services_.dialogs, [this] {
    RestoreChannel(*this, services_.settings,
                   ChannelHandlers{[this] { OUT_ASCIIClick(); }, [this] { OUT_WINPRINTClick(); },
                                   [this] { OUT_VIRTUALClick(); }, [this] { OUT_DOSPORTClick(); }});
  });
  TellSettingsNotice();
  const LocalTime today = services_.clock.Now();
  SetDate(Control::DOCDATE, {today.year, today.month, today.day});

  fullHeightEsend = window_.Geometry("Panel1").height;
  fullHeightCancel = window_.Geometry("GroupBoxCan").height;
  fullHeightDocument = window_.Geometry("GroupBoxDoc").height;
  bottomRow = {"COMPLEX",     "ButtonRuns", "ButtonCreate", "ButtonStop",
               "LabelStatus", "ButtonHelp", "ButtonAbout"};
  for (const AccessibleName& named : AccessibleNames())
    window_.SetAccessibleText(named.control, named.name, "");
  for (int k = 0; k < kFoldCount; ++k) FoldBox(FoldNumber(k));
  RestoreLayout();
}

bool TForm5::GuardInstance() {
  instanceMutex_ = InstanceGuard::Acquire(kInstanceName);
  switch (instanceMutex_->GetState()) {
    case InstanceGuard::State::kFirst:
      return true;
    case InstanceGuard::State::kAlreadyRunning:
      return services_.dialogs.Confirm(kApplicationTitle, kAlreadyRunningQuestion);
    case InstanceGuard::State::kFailed:
      break;
  }
  std::string text = kGuardFailureText + ErrorCodeText(instanceMutex_->ErrorCode());
  if (!instanceMutex_->Reason().empty()) text += "\n" + instanceMutex_->Reason();
  ShowMessage(text);
  return false;
}

void TForm5::WindowShown() {
  if (!shown_) {
    shown_ = true;
    Handle(&TForm5::FormShow);
  }
  KeepOnScreen();
}

void TForm5::WindowActivated() {
  if (activated_) return;
  activated_ = true;
  KeepOnScreen();
}

void TForm5::WindowClosing() {
  if (run_->Running()) run_->ButtonStopClick();
  if (shown_) SaveLayout();
}

std::string TForm5::NextTabStop(std::string_view focus, bool forward) const {
  return tabChain_.Next(focus, forward);
}

void TForm5::KeepOnScreen() {
  KeepWindowOnScreen(window_);
}

// A box comes back open only while the whole window, with it open, still has room on the
// screen where it will stand; the place only where the whole frame lies inside that screen.
void TForm5::RestoreLayout() {
  const WindowLayout layout = ReadWindowLayout(services_.settings);
  Rect area = window_.WorkArea();
  if (layout.position) {
    if (const Rect there = window_.WorkAreaAt(layout.position->first, layout.position->second);
        !there.Empty())
      area = there;
  }
  for (int k = 0; k < kFoldCount; ++k) {
    const Fold fold = FoldNumber(k);
    if (std::find(layout.openBoxes.begin(), layout.openBoxes.end(), fold.box) ==
        layout.openBoxes.end())
      continue;
    UnfoldBox(fold);
    const Rect frame = window_.Frame();
    if (!area.Empty() && (frame.width > area.width || frame.height > area.height)) FoldBox(fold);
  }
  if (layout.position && FrameFitsAt(window_, layout.position->first, layout.position->second))
    window_.MoveFrame(layout.position->first, layout.position->second);
}

void TForm5::SaveLayout() {
  WindowLayout layout;
  const Rect frame = window_.Frame();
  layout.position.emplace(frame.left, frame.top);
  for (int k = 0; k < kFoldCount; ++k)
    if (const Fold fold = FoldNumber(k); Open(fold)) layout.openBoxes.emplace_back(fold.box);
  WithErrorReport(services_.dialogs, [&] { SaveWindowLayout(services_.settings, layout); });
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
  const std::optional<std::string> folder = services_.dialogs.ChooseFolder(
      "Output ascii folder", IsFolder(target) ? target : std::string());
  if (folder) SetText(Control::OUTPRINTER, *folder);
}

void TForm5::BitBtn1Click() {
  const std::string folder = Text(Control::OUTPRINTER);
  if (Checked(Control::OUT_ASCII) && IsFolder(folder)) {
    OpenOnDesktop(folder, kFolderNotOpened);
  } else {
    services_.dialogs.Beep();
  }
}

void TForm5::OpenOnDesktop(const std::string& address, const char* failure) {
  if (!services_.dialogs.OpenAddress(address))
    services_.dialogs.Message(kApplicationTitle, failure + address, Dialogs::Icon::kError);
}

// Folding.

TForm5::Fold TForm5::FoldNumber(int k) const {
  switch (k) {
    case 0:
      return {"Panel1",
              "Button1",
              fullHeightEsend,
              {"GroupBoxCan", "ButtonCan", "GroupBoxDoc", "ButtonDoc"}};
    case 1:
      return {"GroupBoxCan", "ButtonCan", fullHeightCancel, {"GroupBoxDoc", "ButtonDoc"}};
    default:
      return {"GroupBoxDoc", "ButtonDoc", fullHeightDocument, {}};
  }
}

bool TForm5::Open(const Fold& fold) const {
  return window_.Geometry(fold.box).height == fold.fullHeight;
}

void TForm5::Button1Click() {
  Toggle(FoldNumber(0));
}
void TForm5::ButtonCanClick() {
  Toggle(FoldNumber(1));
}
void TForm5::ButtonDocClick() {
  Toggle(FoldNumber(2));
}

void TForm5::Toggle(const Fold& fold) {
  if (Open(fold)) {
    FoldBox(fold);
  } else {
    UnfoldBox(fold);
  }
  KeepOnScreen();
}

void TForm5::FoldBox(const Fold& fold) {
  Rect box = window_.Geometry(fold.box);
  box.height = kFoldedHeight;
  window_.SetGeometry(fold.box, box);
  ShiftBelow(fold.fullHeight - box.height, fold.below);
  TellFold(fold, false);
}

void TForm5::UnfoldBox(const Fold& fold) {
  Rect box = window_.Geometry(fold.box);
  const int d = box.height - fold.fullHeight;
  box.height = fold.fullHeight;
  window_.SetGeometry(fold.box, box);
  ShiftBelow(d, fold.below);
  TellFold(fold, true);
}

void TForm5::TellFold(const Fold& fold, bool open) {
  const std::string_view caption = DescribedControl(fold.box)->caption;
  window_.ShowContents(fold.box, open);
  window_.SetAccessibleText(fold.button, FoldButtonName(caption, open),
                            FoldButtonDescription(caption, open));
}

void TForm5::ShiftBelow(int d, const std::vector<const char*>& below) {
  auto shift = [&](const char* name) {
    Rect place = window_.Geometry(name);
    place.top -= d;
    window_.SetGeometry(name, place);
  };
  for (const char* name : below) shift(name);
  for (const char* name : bottomRow) shift(name);
  const Rect complex = window_.Geometry("COMPLEX");
  window_.SetClientSize(window_.ClientArea().width, complex.Bottom() + kBelowComplex);
}

// About, Help, Create and Stop.

void TForm5::ButtonAboutClick() {
  std::string version;
  FileVersionText(nullptr, version);  // of the running program
  const std::string text =
      std::string(kApplicationTitle) + "\r\nVersion " + version + "\r\n" + kCopyright;
  services_.dialogs.Message(kApplicationTitle, text, Dialogs::Icon::kInformation);
}

void TForm5::ButtonHelpClick() {
  OpenOnDesktop(HelpAddress(services_.settings), kHelpNotOpened);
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
  const std::string nothingMade = WhatMakesNothing(*this);
  const bool firstRun = runsBegun_++ == 0;
  account_ = RunAccount{};
  account_.start = TimeText(services_.clock.Now());
  // Each run starts its random source afresh from a seed of its own, and tells where its
  // counters went on from, so that the command line repeats any of them; the first run's is the
  // program's own seed, the later ones' drawn from the source.
  account_.seed = firstRun ? static_cast<std::uint32_t>(services_.seed)
                           : static_cast<std::uint32_t>(services_.random.Value31());
  generator_->Reseed(account_.seed);
  if (!firstRun) account_.counters = CountersText(CountersOf(*generator_, *run_));
  account_.asked = Text(Control::OUTPRINTER);
  account_.choices = ChoiceOptions(
      SelectedChannel(*this), RecordedOptions(*this, generator_->DecimalMark()), designChoices_);
  report_.clear();
  window_.SetHint(ControlName(Control::LabelStatus), "");
  RunSummary summary;
  try {
    summary = run_->ButtonCreateClick();
  } catch (const std::exception& error) {
    EndManifest(1);
    account_.notStarted = error.what();
    EndOfRun(summary);
    throw;
  } catch (...) {
    EndManifest(1);
    EndOfRun(summary);
    throw;
  }
  EndManifest(summary.failedBatches > 0 ? 1 : 0);
  if (!summary.started && account_.notStarted.empty())
    account_.notStarted =
        SelectedChannel(*this) == Channel::kNone ? "no output channel is chosen" : "cancelled";
  const bool madeNothing = summary.started && summary.documents == 0 && !nothingMade.empty();
  // Told whole in the report too, which the status line may have to shorten.
  if (madeNothing) account_.madeNothing = nothingMade;
  EndOfRun(summary);
  if (madeNothing) {
    SetText(Control::LabelStatus, nothingMade);
    RedrawNow(Control::LabelStatus);
  }
}

void TForm5::EndOfRun(const RunSummary& summary) {
  account_.end = TimeText(services_.clock.Now());
  report_ = RunReportText(account_, summary);
  window_.SetHint(ControlName(Control::LabelStatus), report_);
  runs_.push_back({account_, summary});
}

void TForm5::ButtonRunsClick() {
  // A run under way waits on the window's events: a modal view would hold it up.
  if (run_->Running() || !services_.showRuns) return services_.dialogs.Beep();
  RunsView view(runs_, services_.settings, services_.dialogs);
  services_.showRuns(view);
}

void TForm5::LabelStatusClick() {
  if (report_.empty()) return services_.dialogs.Beep();
  services_.dialogs.Message(kApplicationTitle, report_, Dialogs::Icon::kInformation);
}

void TForm5::ShowMessage(std::string_view message) {
  if (run_ && run_->Running()) account_.notStarted = message;
  face_.ShowMessage(message);
}

void TForm5::StartManifest(Channel channel) {
  account_.channel = channel;
  manifest_.reset();
  try {
    const std::string setting = ManifestSetting(services_.settings);
    if (setting.empty()) return;
    std::string file;
    Result<ManifestWriter> writer = CreateRunManifest(setting, services_.clock.Now(), file);
    if (!writer.Ok()) return ShowManifestFailure(writer.Message());
    account_.manifest = file;
    RunRecord run;
    FileVersionText(nullptr, run.version);
    run.seed = account_.seed;
    run.now = account_.start;  // the run's start, to repeat it with --now
    run.channel = std::string(ChannelName(channel));
    run.options = RecordedOptions(*this, generator_->DecimalMark());
    run.options.emplace_back(kCountersOption, CountersText(CountersOf(*generator_, *run_)));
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
  if (account_.manifestFailure.empty()) account_.manifestFailure = message;
  services_.dialogs.Message(kApplicationTitle, message, Dialogs::Icon::kError);
}

// The first failed batch of a run asks whether to go on; the later ones are counted for the
// run's report, so that a run into a full disk shows one box, not one for each batch.
void TForm5::BatchFailed(const DeliveredBatch& batch) {
  account_.Failed(batch);
  if (account_.failures > 1) return;
  if (!services_.dialogs.GoOnOrStop(kApplicationTitle, batch.delivery.Message() + kGoOnOrStop))
    run_->ButtonStopClick();
}

void TForm5::ButtonStopClick() {
  run_->ButtonStopClick();
}

void TForm5::SetEnabled(Control control, bool enabled) {
  if (control != Control::ButtonStop) return face_.SetEnabled(control, enabled);
  const Control on = enabled ? Control::ButtonStop : Control::ButtonCreate;
  const Control off = enabled ? Control::ButtonCreate : Control::ButtonStop;
  face_.SetEnabled(on, true);
  face_.SetEnabled(Control::Label12, !enabled);
  if (window_.Focused() == ControlName(off)) window_.Focus(ControlName(on));
  face_.SetEnabled(off, false);
}

}  // namespace halyard
