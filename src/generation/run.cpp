#include "generation/run.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "generation/channel_defaults.h"
#include "generation/document_list.h"
#include "generation/form_defaults.h"
#include "generation/tables.h"
#include "output/file_channel.h"
#include "support/errors.h"
#include "support/integers.h"
#include "support/native_path.h"
#include "support/processors.h"
#include "support/text_format.h"

namespace halyard {
namespace {

// An empty folder text is an error of its own, raised rather than reported, as the folder
// creation itself fails on it.
void RefuseEmptyFolder(const std::string& folder) {
  if (folder.empty()) throw HalyardError("Unable to create directory: the folder's name is empty");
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
  // Hands the batch to the writers of `files`: nothing, or the failure raised on the way.
  std::optional<Delivery> Send(DocumentFileSink& files) {
    Step([&] { files.Send(); });
    if (raised_) return Failure{*raised_};
    return std::nullopt;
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
  ChannelSink(Channel channel, GdiPrinter* printer, SpoolerLibrary* library,
              const OutputFolder* folder, const std::string& folderText, int jobs) {
    switch (channel) {
      case Channel::kAscii:
      case Channel::kSap:
        own = std::make_unique<DocumentFileSink>(
            channel == Channel::kSap,
            DocumentFolder(folderText + channel_defaults::kPathSeparator,
                           folder ? folder->Descriptor() : -1),
            jobs);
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

// The batches handed over whose deliveries are not told yet, in their order: with several file
// writers a batch's delivery is known a few batches later; a delivery known at once (from any
// other channel, or a failure on the way) waits for those of the batches before it.
class BatchesOnTheirWay {
 public:
  using Tell = std::function<void(const HandedBatch&, const Delivery&)>;
  BatchesOnTheirWay(DocumentFileSink* files, Tell tell) : files_(files), tell_(std::move(tell)) {}

  // `delivery` is empty while the writers have the batch.
  void Add(HandedBatch batch, std::optional<Delivery> delivery) {
    waiting_.push_back({std::move(batch), std::move(delivery)});
  }
  // Tells every delivery that is known, in order, as far as the first still on its way.
  // Whether a failure was told.
  bool TellKnown() { return TellDeliveries(false); }
  // Waits for every batch still on its way and tells them all, in order.
  bool TellAll() { return TellDeliveries(true); }

 private:
  bool TellDeliveries(bool waitForAll) {
    bool failed = false;
    while (!waiting_.empty()) {
      Waiting& next = waiting_.front();
      if (!next.delivery) {
        next.delivery = files_->Collect(waitForAll);
        if (!next.delivery) break;
      }
      failed = failed || !next.delivery->Ok();
      const Waiting told = std::move(next);
      waiting_.pop_front();
      tell_(told.batch, *told.delivery);
    }
    return failed;
  }

  struct Waiting {
    HandedBatch batch;
    std::optional<Delivery> delivery;
  };
  DocumentFileSink* files_;
  Tell tell_;
  std::deque<Waiting> waiting_;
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

int DefaultJobs() {
  constexpr int kMostJobs = 4;
  return std::min(UsableProcessors(), kMostJobs);
}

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
  sapNames_.clear();

  DocumentList list(form, random, services_.rounds);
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
  std::int64_t batchNumber = 0;

  gen_.DrawRunValues();

  channel_ = channel;
  ChannelSink channelSink(services_.preview ? Channel::kNone : channel, services_.printer,
                          held.library.get(), held.folder ? &*held.folder : nullptr,
                          form.Text(Control::OUTPRINTER), services_.jobs);
  if (services_.preview) channelSink.sink = services_.preview;
  BatchSink& sink = *channelSink.sink;
  DocumentFileSink* const files = channelSink.files;
  const bool background = files && files->Background();
  BatchesOnTheirWay onTheirWay(files, [&](const HandedBatch& batch, const Delivery& delivery) {
    Delivered(batch, delivery, summary);
  });

  // Every document of the run is composed into this one, which keeps its strings' room from
  // one to the next: a sink and the observer take what they keep of it before the next.
  cPRDOC document;
  for (std::int32_t code = 0; list.Next(code);) {
    if (state.stopRequested) {
      summary.stopped = true;
      break;
    }
    const std::int32_t storeNumber = gen_.DrawBatchValues();

    // The target of the moment: the folder, the port, the virtual printer's address.
    const std::string target = form.Text(Control::OUTPRINTER);
    if (channel == Channel::kPort) ShowTarget(target);
    // A file's name is formed once its documents are made.
    HandedBatch handed{++batchNumber, files ? "" : target, 0};
    GuardedBatch batch(sink);
    batch.Begin(files ? target + channel_defaults::kPathSeparator : target);
    for (std::int32_t k = 0; k < batchSize; ++k) {
      state.docNumber = NextCounter(state.docNumber);
      state.relDocNumber = NextCounter(state.relDocNumber);
      // A document that cannot be made (no memory for its lines) ends the run: every later one
      // would fail alike.
      try {
        gen_.ComposeDocument(code, storeNumber, document);
      } catch (const std::exception& error) {
        batch.Abandon();
        // The count shown before this batch, again after the messages of the ones before it.
        if (onTheirWay.TellAll()) ShowCount(summary.documents - handed.documents);
        Delivered(handed, Failure{error.what()}, summary);
        return summary;
      }
      ++summary.documents;
      ++handed.documents;
      if (services_.alter) services_.alter(document, k + 1);
      if (observer.composed)
        observer.composed({handed.number, k + 1, code, storeNumber, document, state,
                           files ? std::string_view() : std::string_view(target)});
      batch.Add(document);
    }
    if (files) {
      handed.target = FileTarget(channel, target);
      ShowTarget(handed.target);
      files->Name(handed.target);
    }
    std::optional<Delivery> delivery = background ? batch.Send(*files) : batch.Finish();
    onTheirWay.Add(std::move(handed), std::move(delivery));
    onTheirWay.TellKnown();

    ShowCount(summary.documents);
    if (randomMode && pause > 0) gen_.Time().SleepMs(pause);
    form.ProcessPendingEvents();
  }
  // The batches the writers still have are finished and told.
  if (onTheirWay.TellAll()) ShowCount(summary.documents);
  return summary;
}

void GenerationRun::Delivered(const HandedBatch& batch, const Delivery& delivery,
                              RunSummary& summary) {
  ++summary.batches;
  if (delivery.Ok()) summary.bytes += delivery.bytes;
  if (!delivery.note.empty() &&
      std::find(summary.notes.begin(), summary.notes.end(), delivery.note) == summary.notes.end())
    summary.notes.push_back(delivery.note);
  const DeliveredBatch told{batch.number, batch.target, batch.documents, delivery};
  if (services_.observer.delivered) services_.observer.delivered(told);
  if (delivery.Ok()) return;
  ++summary.failedBatches;
  // The label names the batch's file or port while its message is shown, also when later
  // batches were handed over meanwhile.
  const bool labelled = WritesFiles(channel_) || channel_ == Channel::kPort;
  if (labelled && !batch.target.empty()) ShowTarget(batch.target);
  if (services_.failed) {
    services_.failed(told);
  } else {
    gen_.Form().ShowMessage(delivery.Message());
  }
}

GenerationRun::Prepared GenerationRun::Prepare(Channel channel) {
  FormView& form = gen_.Form();
  const std::string text = form.Text(Control::OUTPRINTER);
  Held held;
  if (services_.preview) return held;
  switch (channel) {
    case Channel::kAscii:
    case Channel::kSap: {
      RefuseEmptyFolder(text);
      if (Outcome made = MakeOutputFolder(text); !made.Ok()) return Prepared(made);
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
    return target;
  }
  const std::size_t folderLength = target.size();
  for (;;) {
    const std::int32_t first = random.Value15(), second = random.Value15();
    target.resize(folderLength);
    AppendInt(target, first);
    target += '-';
    AppendInt(target, second);
    target += ".SAP";
    const auto name = static_cast<std::uint32_t>(first) << 15 | static_cast<std::uint32_t>(second);
    if (sapNames_.contains(name)) continue;
    if (services_.sapNameTaken && services_.sapNameTaken(target)) continue;
    sapNames_.insert(name);
    return target;
  }
}

void GenerationRun::ShowTarget(const std::string& target) {
  label_.assign("Ascii out on ").append(target);
  gen_.Form().SetText(Control::LabelStatus, label_);
}

void GenerationRun::ShowCount(std::int64_t documents) {
  label_.clear();
  AppendInt(label_, documents);
  gen_.Form().SetText(Control::LabelStatus, label_);
  gen_.Form().RedrawNow(Control::LabelStatus);
}

}  // namespace halyard
