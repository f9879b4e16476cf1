#include "generation/run.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "generation/channel_defaults.h"
#include "generation/document_list.h"
#include "generation/form_defaults.h"
#include "generation/tables.h"
#include "output/file_channel.h"
#include "support/ansi_str_split.h"
#include "support/errors.h"
#include "support/integers.h"
#include "support/native_path.h"
#include "support/text_format.h"

namespace halyard {
namespace {

// Capital alpha to omega without the final sigma, as Windows-1253 bytes.
constexpr std::string_view kSeriesLetters =
    "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD3\xD4\xD5\xD6\xD7\xD8"
    "\xD9";
static_assert(kSeriesLetters.size() == 24);

std::string TwoLetters(Random& random) {
  std::string s(2, ' ');
  s[0] = kSeriesLetters[static_cast<std::size_t>(random(24))];
  s[1] = kSeriesLetters[static_cast<std::size_t>(random(24))];
  return s;
}

// yyyymmdd, the year in four digits.
std::string DateText(const CalendarDate& d) {
  std::string s;
  for (int scale = 1000; scale > 1 && d.year < scale; scale /= 10) s += '0';
  AppendInt(s, d.year);
  if (d.month < 10) s += '0';
  AppendInt(s, d.month);
  if (d.day < 10) s += '0';
  AppendInt(s, d.day);
  return s;
}

// Makes sure an output folder exists, creating missing parents. An empty text is an error of
// its own, raised rather than reported, as the folder creation itself fails on it.
bool EnsureFolder(const std::string& folder) {
  if (folder.empty()) throw HalyardError("Unable to create directory");
  const std::filesystem::path path(NativePath(folder));
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return true;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

// One batch's hand-over to its channel, each step guarded: an error raised by a step (an error
// of the toolkit, no memory) is the batch's failure; the batch is then abandoned and its later
// steps are skipped, while the run goes on.
class GuardedBatch {
 public:
  explicit GuardedBatch(BatchSink& sink) : sink_(sink) {}
  void Begin(const std::string& target) {
    Step([&] { sink_.Begin(target); });
  }
  void Add(const cPRDOC& document) {
    Step([&] { sink_.Add(document); });
  }
  Delivery Finish() {
    Delivery delivery;
    Step([&] { delivery = sink_.Finish(); });
    if (raised_) return Failure{*raised_};
    return delivery;
  }
  void Abandon() {
    try {
      sink_.Abandon();
    } catch (const std::exception&) {
      // nothing more can be done for a batch that is given up
    }
  }

 private:
  template <typename StepFn>
  void Step(StepFn step) {
    if (raised_) return;
    try {
      step();
    } catch (const std::exception& error) {
      raised_ = error.what();
      Abandon();
    }
  }

  BatchSink& sink_;
  std::optional<std::string> raised_;
};

// The channel's side of every batch of a run: its own sink for the file channels and the
// virtual printer, the printer service's for the printer.
struct ChannelSink {
  ChannelSink(Channel channel, GdiPrinter* printer, SpoolerLibrary* library) {
    switch (channel) {
      case Channel::kAscii:
      case Channel::kSap:
        own = std::make_unique<DocumentFileSink>(channel == Channel::kSap);
        files = static_cast<DocumentFileSink*>(own.get());
        break;
      case Channel::kPort:
        own = std::make_unique<PortSink>();
        break;
      case Channel::kVirtual:
        own = std::make_unique<VirtualPrinterSink>(library->Entry());
        break;
      case Channel::kPrinter:
      case Channel::kNone:
        break;
    }
    sink = own ? own.get() : printer;
  }

  std::unique_ptr<BatchSink> own;
  BatchSink* sink = nullptr;
  DocumentFileSink* files = nullptr;  // the file channels, which name each file at its end
};

// Disables Stop however the run ends.
struct StopButtonGuard {
  FormView& form;
  bool& running;
  ~StopButtonGuard() {
    form.SetEnabled(Control::ButtonStop, false);
    running = false;
  }
};

}  // namespace

Channel SelectedChannel(const FormView& form) {
  if (form.Checked(Control::OUT_ASCII)) return Channel::kAscii;
  if (form.Checked(Control::OUT_SAP)) return Channel::kSap;
  if (form.Checked(Control::OUT_WINPRINT)) return Channel::kPrinter;
  if (form.Checked(Control::OUT_VIRTUAL)) return Channel::kVirtual;
  if (form.Checked(Control::OUT_DOSPORT)) return Channel::kPort;
  return Channel::kNone;
}

RunSummary GenerationRun::ButtonCreateClick() {
  if (running_) return {};
  running_ = true;
  FormView& form = gen_.Form();
  StopButtonGuard guard{form, running_};
  gen_.State().stopRequested = false;
  form.SetEnabled(Control::ButtonStop, true);
  const RunSummary summary = RunGeneration();
  AutoReset();
  return summary;
}

void GenerationRun::AutoReset() {
  namespace d = form_defaults;
  FormView& form = gen_.Form();
  if (form.Checked(Control::DOCAUTORESET)) {
    form.SetText(Control::OFLINES, d::kResetLines);
    form.SetText(Control::OFBATCH, d::kResetBatch);
    form.SetChecked(Control::DOCENUM2, true);
    form.SetText(Control::OFDOCS, d::kResetDocs);
    form.SetChecked(Control::NEGATIVEDOC, false);
  }
  if (form.Checked(Control::ESEAUTORESET)) {
    form.SetItemIndex(Control::FUELTYPE, 0);
    form.SetChecked(Control::FUELLIC, false);
    form.SetChecked(Control::PARAKRATISI, false);
    form.SetText(Control::CIVILCARD, "");
    form.SetChecked(Control::DOCDATE, false);
  }
}

RunSummary GenerationRun::RunGeneration() {
  FormView& form = gen_.Form();
  GenerationState& state = gen_.State();
  Random& random = gen_.Rng();
  RunSummary summary;

  form.SetText(Control::LabelStatus, "");
  form.RedrawNow(Control::LabelStatus);

  DocumentList list(form, random);
  const bool randomMode = form.Checked(Control::DOCENUM2);
  const std::int32_t pause = randomMode ? WholeInteger(form.Text(Control::INTERVAL)) : 0;

  if (services_.saveSettings) services_.saveSettings();

  const Channel channel = SelectedChannel(form);
  if (channel == Channel::kNone) return summary;
  Prepared prepared = Prepare(channel);
  if (!prepared.Ok()) {
    if (prepared.Failed()) form.ShowMessage(prepared.Message());
    return summary;  // a cancelled print dialog ends the run without a message
  }
  // Released when the run ends: the library, when this run loaded one, and the folder's claim.
  const Held held = std::move(*prepared);
  summary.started = true;
  const RunObserver& observer = services_.observer;
  if (observer.started) observer.started(channel);

  const std::int32_t batchSize = LeadingInteger(form.Text(Control::OFBATCH));

  // The run-wide values the ESEND line carries.
  state.fuelType = LeadingInteger(form.Text(Control::FUELTYPE));
  state.fuelQuantity = random(99000) * 0.001 + 1.0;
  state.stationLicence.clear();
  if (form.Checked(Control::FUELLIC)) AppendInt(state.stationLicence, random(999999999));
  state.docDate =
      form.Checked(Control::DOCDATE) ? DateText(form.Date(Control::DOCDATE)) : std::string();
  state.civilCard = form.Text(Control::CIVILCARD);
  state.currencyCode = cANSISTRSPLIT(form.Text(Control::CURRENCY), " ", 2)[0];

  ChannelSink channelSink(channel, services_.printer, held.library.get());
  BatchSink& sink = *channelSink.sink;
  DocumentFileSink* const files = channelSink.files;

  std::int64_t batchNumber = 0;
  for (std::int32_t code = 0; list.Next(code);) {
    if (state.stopRequested) break;
    ++batchNumber;
    state.series = TwoLetters(random);
    state.relSeries = TwoLetters(random);
    const std::int32_t storeNumber = random(300) + 101;

    // The target of the moment: the folder, the port, the virtual printer's address.
    const std::string target = form.Text(Control::OUTPRINTER);
    if (channel == Channel::kPort) ShowTarget(target);
    GuardedBatch batch(sink);
    batch.Begin(files ? target + channel_defaults::kPathSeparator : target);
    for (std::int32_t k = 0; k < batchSize; ++k) {
      state.docNumber = NextCounter(state.docNumber);
      state.relDocNumber = NextCounter(state.relDocNumber);
      // A document that cannot be made (no memory for its lines) ends the run: every later one
      // would fail alike.
      cPRDOC document;
      try {
        document = gen_.ComposeDocument(code, storeNumber);
      } catch (const std::exception& error) {
        batch.Abandon();
        Delivered({batchNumber, target, k, Delivery(Failure{error.what()})}, summary);
        return summary;
      }
      ++summary.documents;
      if (services_.alter) services_.alter(document, k + 1);
      if (observer.composed)
        observer.composed({batchNumber, k + 1, code, storeNumber, document, state,
                           files ? std::string_view() : std::string_view(target)});
      batch.Add(document);
    }
    const std::string name = files ? FileTarget(channel, target) : std::string();
    if (files) {
      ShowTarget(name);
      files->Name(name);
    }
    Delivered(
        {batchNumber, files ? name : target, std::max<std::int64_t>(batchSize, 0), batch.Finish()},
        summary);

    std::string count;
    AppendInt(count, summary.documents);
    form.SetText(Control::LabelStatus, count);
    form.RedrawNow(Control::LabelStatus);
    if (randomMode && pause > 0) gen_.Time().SleepMs(pause);
    form.ProcessPendingEvents();
  }
  return summary;
}

void GenerationRun::Delivered(const DeliveredBatch& batch, RunSummary& summary) {
  ++summary.batches;
  summary.bytes += batch.delivery.bytes;
  if (!batch.delivery.Ok()) {
    ++summary.failedBatches;
    gen_.Form().ShowMessage(batch.delivery.Message());
  }
  if (services_.observer.delivered) services_.observer.delivered(batch);
}

GenerationRun::Prepared GenerationRun::Prepare(Channel channel) {
  FormView& form = gen_.Form();
  const std::string text = form.Text(Control::OUTPRINTER);
  Held held;
  switch (channel) {
    case Channel::kAscii:
    case Channel::kSap: {
      if (!EnsureFolder(text)) return Failure{"Could not create " + text};
      Result<OutputFolder> claimed = OutputFolder::Claim(text);
      if (!claimed.Ok()) return Prepared(claimed);
      held.folder.emplace(std::move(*claimed));
      break;
    }
    case Channel::kPrinter:
      if (!services_.printer) return Failure{"The printer channel is not available in this build"};
      // An error raised by the selection or the dialog is the preparation's failure.
      try {
        if (Outcome ready = services_.printer->Prepare(text); !ready.Ok()) return Prepared(ready);
      } catch (const std::exception& error) {
        return Failure{error.what()};
      }
      break;
    case Channel::kVirtual:
      if (text.empty()) return Failure{"Virtual printer not defined!"};
      if (!services_.spooler) {
        return Failure{"The virtual printer channel is not available in this build"};
      }
      {
        Result<std::unique_ptr<SpoolerLibrary>> loaded = services_.spooler->Load();
        if (!loaded.Ok()) return Prepared(loaded);
        held.library = std::move(*loaded);
      }
      break;
    case Channel::kPort:
    case Channel::kNone:
      break;
  }
  return held;
}

std::string GenerationRun::FileTarget(Channel channel, const std::string& folder) {
  Random& random = gen_.Rng();
  std::string target = folder;
  target += channel_defaults::kPathSeparator;
  if (channel == Channel::kAscii) {
    fileCounter_ = NextCounter(fileCounter_);
    AppendInt(target, fileCounter_);
    target += ".txt";
  } else {
    AppendInt(target, random.Value15());
    target += '-';
    AppendInt(target, random.Value15());
    target += ".SAP";
  }
  return target;
}

void GenerationRun::ShowTarget(const std::string& target) {
  label_.assign("Ascii out on ").append(target);
  gen_.Form().SetText(Control::LabelStatus, label_);
}

}  // namespace halyard
