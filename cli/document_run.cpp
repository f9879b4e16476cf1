#include "document_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>

#include "defects/defect_maker.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/run.h"
#include "generation/run_counters.h"
#include "interrupt.h"
#include "output/document_file.h"
#include "overwrite.h"
#include "platform/library/spooler_loader.h"
#include "platform/version/file_version.h"
#include "preview_sink.h"
#include "printer_channel.h"
#include "recorder/manifest_recorder.h"
#include "recorder/recorded_options.h"
#include "repeated_failures.h"
#include "run_options.h"
#include "report.h"
#include "stand_in.h"
#include "support/cp1253.h"
#include "support/integers.h"
#include "support/native_path.h"
#include "values.h"

namespace halyard::cli {
namespace {

using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

// Documents carry a pinned time when asked; pauses still wait for real, cut short by a signal.
class RunClock final : public Clock {
 public:
  explicit RunClock(std::optional<LocalTime> pinned) : pinned_(pinned) {}
  LocalTime Now() const override { return pinned_ ? *pinned_ : system_.Now(); }
  std::int64_t EpochSeconds() const override { return system_.EpochSeconds(); }
  void SleepMs(std::int32_t ms) override {
    constexpr std::int32_t kSlice = 50;
    for (std::int32_t left = ms; left > 0 && InterruptSignal() == 0; left -= kSlice)
      system_.SleepMs(std::min(left, kSlice));
  }

 private:
  SystemClock system_;
  std::optional<LocalTime> pinned_;
};

// The progress line on standard error, when that is a terminal: redrawn a few times a second
// at most, cleared before anything else is written there.
class Progress {
 public:
  // A progress line that shows nothing.
  Progress() : start_(SteadyClock::now()), last_(start_) {}
  Progress(bool shown, std::int64_t total)
      : shown_(shown), total_(total), start_(SteadyClock::now()), last_(start_) {}

  void Show(std::int64_t done) {
    if (!shown_) return;
    const auto now = SteadyClock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    std::string line = ProgressLine(done, total_, Seconds(now - start_).count());
    const std::size_t width = line.size();
    if (width < width_) line.append(width_ - width, ' ');
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    width_ = width;
  }
  void Clear() {
    if (width_ == 0) return;
    std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
    std::fflush(stderr);
    width_ = 0;
  }
  double Elapsed() const { return Seconds(SteadyClock::now() - start_).count(); }

 private:
  bool shown_ = false;
  std::int64_t total_ = 0;
  SteadyClock::time_point start_, last_;
  std::size_t width_ = 0;
};

char LocaleDecimalMark() {
  const char* mark = std::localeconv()->decimal_point;
  return mark && mark[0] && !mark[1] ? mark[0] : '.';
}

// A seed that differs from run to run, even for runs started in the same second.
std::uint32_t FreshSeed() {
  try {
    return std::random_device{}();
  } catch (const std::exception&) {
    const auto ns = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ns ^ (ns >> 32));
  }
}

// The highest ASCII file number a run forms.
constexpr std::int64_t kLastFileNumber = 2147483647;

const char* SignalName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

void Report(const std::string& utf8) {
  std::cerr << "halyard-cli: " << ShownText(utf8) << '\n';
}

// The run record of the manifest: the form's choices as the run starts with them, the command
// line's own options, and the number of the run's first file.
RunRecord ManifestRunRecord(const Options& options, std::uint32_t seed, const std::string& now,
                            const FormView& form, char decimalMark, std::int64_t fileNumbersAfter,
                            const RunCounters& counters) {
  RunRecord run;
  FileVersionText(nullptr, run.version);
  run.seed = seed;
  run.now = now;
  run.channel = std::string(ChannelName(options.channel));
  run.options = RecordedOptions(form, decimalMark);
  const RunStart start{fileNumbersAfter, counters};
  for (const RunOption& option : RunOptions())
    if (option.recorded)
      run.options.emplace_back(RecordedName(option), option.recorded(options, start));
  // No option: the number the run's first file took.
  run.options.emplace_back(kFirstFileOption, options.channel == Channel::kAscii
                                                 ? ManifestValue(fileNumbersAfter + 1)
                                                 : ManifestValue(nullptr));
  return run;
}

// The manifest of the run under way, for the summary a second signal leaves in it.
std::atomic<const ManifestRecorder*> recordedRun{nullptr};

void SummaryOnSecondSignal(int signal) {
  if (const ManifestRecorder* recorder = recordedRun.load())
    recorder->SummaryOnSignal(128 + signal);
  RemoveUnfinishedFiles();
}

// Whether anything is at `path`, a link that leads nowhere included.
bool ThereAlready(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// What is at `path` when it is there and neither a file nor a link ("a FIFO"); null otherwise.
const char* NotAFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  switch (fs::symlink_status(path, ec).type()) {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device";
    case fs::file_type::socket:
      return "a socket";
    default:
      return nullptr;
  }
}

// One run of the command line, in the order it goes: the plan (the form filled in, the seed,
// the faults checked), the files it must not replace, the services, the run, and the report.
class DocumentRun {
 public:
  // The plan. Throws BadArgument for a fault plan the batch cannot hold or a manifest that
  // cannot be a file, before anything is made.
  explicit DocumentRun(const Options& options);

  // The exit status, the manifest's summary written.
  int Go();

 private:
  // Whether the run cannot write where it would, said when so: its output folder or the
  // manifest's is not a folder or cannot be written in. Said before anything is made, and
  // before any question of replacing a file, which could not be answered.
  bool Unwritable() const;
  // Whether the run may not start, said when so: it would replace a file an earlier run left
  // and may not, or number its files past the last number there is.
  bool Refused() const;
  // The manifest, made once the channel is prepared and its output folder claimed: a run that
  // ends before (a folder in use) leaves the manifest of the run that has it as it is. A
  // manifest that cannot be made stops the run before its first batch.
  void OpenManifest();
  // What the run needs beside the form; nothing when the printer's module cannot be loaded.
  std::optional<RunServices> Services();
  // The run itself; nothing when an error ended it (the folder text, memory), told as the
  // window's error report would show it.
  std::optional<RunSummary> Run(RunServices services);
  // The manifest's summary, the run's on standard output and what ended it; the exit status.
  int Report(const RunSummary& summary);
  // A run that ended without its summary: the JSON one all the same, for a script that reads
  // it; `status` passed on.
  int EndedEarly(const RunSummary& summary, RunFigures::Ended ended, int status);
  // The summary on standard output, as one line or as JSON.
  void PrintSummary(const RunSummary& summary, RunFigures::Ended ended, int status);
  // The manifest's summary with the run's exit status; a manifest that could not be written
  // whole fails a run that would have passed.
  int Finish(int status);

  // One line of the run's messages, the progress line cleared first.
  void ReportLine(const std::string& utf8) {
    progress_.Clear();
    cli::Report(utf8);
  }

  const Options& options_;
  RunClock clock_;
  std::uint32_t seed_;
  std::string now_;  // the time the run is made at, told so that --seed and --now repeat it
  Random random_;
  MemoryForm form_;
  Generator generator_;
  defects::EsendForm esendForm_;
  std::optional<defects::DefectMaker> defectMaker_;
  std::optional<RecordedDefect> defect_;  // the fault put into the document just composed
  std::string manifestPath_;
  std::int64_t rounds_ = 1;
  std::int64_t batches_ = 0;
  std::int64_t fileNumbersAfter_ = 0;  // the highest N.txt there already, with --append
  Progress progress_;
  std::optional<ManifestRecorder> manifest_;
  bool manifestRefused_ = false;
  std::unique_ptr<SpoolerLoader> spooler_;
  std::unique_ptr<PrinterChannel> printer_;
  std::optional<PreviewSink> preview_;  // the documents on standard output instead
  std::int64_t handedOver_ = 0;
  RepeatedFailures failures_{[this](const std::string& utf8) { ReportLine(utf8); }};
  bool endedAtFailure_ = false;       // --stop-on-failure asked the run to stop
  std::string firstFile_, lastFile_;  // UTF-8: the first and last file a batch was delivered to
  RunSummary known_;                  // the batches whose delivery is known so far
  RunCounters counters_;              // where the run's counters start
};

DocumentRun::DocumentRun(const Options& options)
    : options_(options),
      clock_(options.now),
      seed_(options.seed ? *options.seed : FreshSeed()),
      now_(TimeText(clock_.Now())),
      random_(seed_),
      generator_(form_, random_, clock_) {
  generator_.SetDecimalMark(options.decimalMark ? *options.decimalMark : LocaleDecimalMark());
  ApplyToForm(options, form_);
  const std::int64_t batchSize = LeadingInteger(form_.Text(Control::OFBATCH));

  // The faults asked for, checked against the run before anything is written.
  esendForm_ = defects::EsendFormOf(form_, generator_.DecimalMark());
  if (options.defects) {
    const Outcome fits = defects::CheckPlanFits(*options.defects, esendForm_, batchSize);
    if (!fits.Ok()) throw BadArgument("--defect: " + fits.Message() + defects::DefectKindsNamed());
    defectMaker_.emplace(*options.defects, seed_);
  }

  // A manifest goes to a file: a FIFO, a device or a folder under its name is refused.
  if (options.manifest) {
    manifestPath_ = DocumentText("--manifest", *options.manifest);
    if (const char* kind = NotAFile(NativePath(manifestPath_)))
      throw BadArgument("--manifest: " + *options.manifest + " is " + kind + ", not a file");
  }

  rounds_ = options.rounds.value_or(1);
  batches_ = PlannedBatches(form_, rounds_);
  if (options.append)
    fileNumbersAfter_ = HighestAsciiNumber(NativePath(form_.Text(Control::OUTPRINTER)));
  // A window's run goes on from the numbers the runs before it left.
  if (options.counters) {
    generator_.State().docNumber = options.counters->docNumber;
    generator_.State().relDocNumber = options.counters->relDocNumber;
    fileNumbersAfter_ = options.counters->fileCounter;
  }
  counters_ = {generator_.State().docNumber, generator_.State().relDocNumber,
               static_cast<std::int32_t>(fileNumbersAfter_)};
  progress_ = Progress(!options.quiet && ErrorsOnTerminal(),
                       batches_ * std::max<std::int64_t>(batchSize, 0));
}

int DocumentRun::Go() {
  if (Unwritable() || Refused()) return EndedEarly(RunSummary{}, RunFigures::Ended::kNotStarted, 3);
  SetLastWords(SummaryOnSecondSignal);
  form_.OnMessage([this](std::string_view message) { ReportLine(Cp1253ToUtf8(message)); });
  std::optional<RunServices> services = Services();
  if (!services) return EndedEarly(RunSummary{}, RunFigures::Ended::kNotStarted, Finish(3));
  const std::optional<RunSummary> summary = Run(std::move(*services));
  // An error that ended the run leaves the batches told so far.
  if (!summary)
    return EndedEarly(
        known_, handedOver_ > 0 ? RunFigures::Ended::kStopped : RunFigures::Ended::kNotStarted,
        Finish(handedOver_ > 0 ? 1 : 3));
  return Report(*summary);
}

int DocumentRun::EndedEarly(const RunSummary& summary, RunFigures::Ended ended, int status) {
  if (options_.summary == Options::Summary::kJson) PrintSummary(summary, ended, status);
  return status;
}

bool DocumentRun::Unwritable() const {
  const std::string folder = form_.Text(Control::OUTPRINTER);
  if (WritesFiles(options_.channel) && !options_.Preview() && !folder.empty()) {
    if (const auto cannot = CannotMakeIn(NativePath(folder), MissingFolder::kMade)) {
      const std::string shown = Cp1253ToUtf8(folder);
      cli::Report(cannot->missing
                      ? "Could not create " + shown + ": " + cannot->reason
                      : "Cannot write into the output folder \"" + shown + "\": " + cannot->reason);
      return true;
    }
  }
  if (options_.manifest) {
    if (const auto cannot =
            CannotMakeIn(NativePath(manifestPath_).parent_path(), MissingFolder::kRefused)) {
      cli::Report("Cannot create manifest \"" + *options_.manifest + "\": " + cannot->reason);
      return true;
    }
  }
  return false;
}

bool DocumentRun::Refused() const {
  if (options_.Preview()) return false;  // no file is written
  std::optional<Clash> clash;
  const std::string folder = form_.Text(Control::OUTPRINTER);
  const std::int64_t first = fileNumbersAfter_ + 1, last = fileNumbersAfter_ + batches_;
  if (!options_.overwrite && !options_.append && options_.channel == Channel::kAscii &&
      !folder.empty())
    clash = AsciiNamesTaken(NativePath(folder), first, last);
  const bool pastLast = fileNumbersAfter_ + batches_ > kLastFileNumber;
  const bool manifestThere =
      !options_.overwrite && options_.manifest && ThereAlready(NativePath(manifestPath_));
  if (clash)
    cli::Report("Not overwriting: " + Cp1253ToUtf8(folder) + " already holds " + clash->name +
                " (" + std::to_string(clash->count) + " of the names " + std::to_string(first) +
                ".txt to " + std::to_string(last) +
                ".txt that this run writes); --overwrite replaces them");
  else if (manifestThere)
    cli::Report("Not overwriting " + *options_.manifest +
                ": it is there already; --overwrite replaces it");
  else if (pastLast)
    cli::Report((options_.append ? "Cannot append to " : "Cannot number the files on in ") +
                Cp1253ToUtf8(folder) + ": it holds " + std::to_string(fileNumbersAfter_) +
                ".txt, and " + std::to_string(batches_) +
                (batches_ == 1 ? " more file" : " more files") + " would be numbered past " +
                std::to_string(kLastFileNumber) + ".txt");
  return clash || manifestThere || pastLast;
}

void DocumentRun::OpenManifest() {
  Result<ManifestWriter> writer =
      ManifestWriter::Create(manifestPath_, options_.overwrite ? ManifestWriter::Existing::kReplace
                                                               : ManifestWriter::Existing::kRefuse);
  if (writer.Ok()) {
    manifest_.emplace(std::move(*writer),
                      ManifestRunRecord(options_, seed_, now_, form_, generator_.DecimalMark(),
                                        fileNumbersAfter_, counters_),
                      [this](const std::string& message) { ReportLine(Cp1253ToUtf8(message)); });
    recordedRun.store(&*manifest_);
  } else {
    ReportLine(Cp1253ToUtf8(writer.Message()));
    manifestRefused_ = true;
    generator_.State().stopRequested = true;  // before the first batch
  }
}

std::optional<RunServices> DocumentRun::Services() {
  std::optional<RunServices> services;
  spooler_ = options_.spoolerLibrary ? MakeSpoolerLoader(*options_.spoolerLibrary)
                                     : WithStandInHint(MakeSpoolerLoader(kSpoolerLibraryFile));
  const bool printing = options_.channel == Channel::kPrinter && !options_.Preview();
  if (printing) {
    Result<std::unique_ptr<PrinterChannel>> made = MakePrinterChannel();
    if (made.Ok())
      printer_ = std::move(*made);
    else
      cli::Report(made.Message());
  }
  if (!printing || printer_) {
    services.emplace(RunServices{.printer = printer_.get(),
                                 .spooler = spooler_.get(),
                                 .jobs = options_.jobs.value_or(DefaultJobs()),
                                 .rounds = rounds_,
                                 .fileNumbersAfter = static_cast<std::int32_t>(fileNumbersAfter_)});
    if (options_.Preview()) {
      preview_.emplace(stdout, options_.show);
      services->preview = &*preview_;
    }
    // A SAP name that a file has already is drawn again, unless the run may replace it.
    if (!options_.overwrite)
      services->sapNameTaken = [](const std::string& target) {
        return ThereAlready(NativePath(target));
      };
    if (options_.manifest) {
      services->observer.started = [this](Channel) { OpenManifest(); };
      services->observer.composed = [this](const ComposedDocument& d) {
        if (manifest_) manifest_->Composed(d, defect_);
      };
    }
    const bool files = WritesFiles(options_.channel);
    services->observer.delivered = [this, files](const DeliveredBatch& b) {
      if (manifest_) manifest_->Delivered(b);
      ++known_.batches;
      known_.documents += b.documents;
      if (!b.delivery.Ok()) ++known_.failedBatches;
      if (!b.delivery.Ok()) return;
      known_.bytes += b.delivery.bytes;
      failures_.RowOver();
      // What the channel noted of the batch (its pages printed without the logo), told when it
      // first comes, once for the run.
      const std::string& note = b.delivery.note;
      if (!note.empty() &&
          std::find(known_.notes.begin(), known_.notes.end(), note) == known_.notes.end()) {
        known_.notes.push_back(note);
        ReportLine(Cp1253ToUtf8(note));
      }
      if (!files) return;
      lastFile_ = Cp1253ToUtf8(b.target);
      if (firstFile_.empty()) firstFile_ = lastFile_;
    };
    services->failed = [this](const DeliveredBatch& b) {
      // The reader of a preview went away (a pipe closed early): it has what it wanted.
      if (preview_ && preview_->ReaderGone()) {
        generator_.State().stopRequested = true;
        return;
      }
      failures_.Failed(b.batch, Cp1253ToUtf8(b.target), Cp1253ToUtf8(b.delivery.Message()));
      if (options_.stopOnFailure && !endedAtFailure_) {
        endedAtFailure_ = true;
        generator_.State().stopRequested = true;
      }
    };
    if (defectMaker_)
      services->alter = [this](cPRDOC& document, std::int64_t index) {
        if (index == 1) defectMaker_->StartBatch();
        const auto kind = defectMaker_->Next(document, generator_.State().docNumber, esendForm_);
        defect_.reset();
        if (kind)
          defect_ = RecordedDefect{defects::DefectName(*kind), defectMaker_->PrintedNumber()};
      };
  }
  return services;
}

std::optional<RunSummary> DocumentRun::Run(RunServices services) {
  std::optional<RunSummary> summary;
  GenerationRun run(generator_, std::move(services));
  // Once per batch, where the window serves its Stop button.
  form_.OnPendingEvents([&] {
    ++handedOver_;
    if (InterruptSignal() != 0) run.ButtonStopClick();
    progress_.Show(WholeInteger(form_.Text(Control::LabelStatus)));
  });
  try {
    summary = run.ButtonCreateClick();
    RunOver();
  } catch (const std::exception& error) {
    RunOver();
    ReportLine(Cp1253ToUtf8(error.what()));
  }
  failures_.RowOver();
  progress_.Clear();
  return summary;
}

int DocumentRun::Report(const RunSummary& summary) {
  const int signal = InterruptSignal();
  const bool notStarted = manifestRefused_ || !summary.started;
  const bool stopped = signal != 0 || (endedAtFailure_ && summary.stopped);
  const bool readerGone = preview_ && preview_->ReaderGone();
  const int status = Finish(signal != 0                 ? 128 + signal
                            : notStarted                ? 3
                            : readerGone                ? 0
                            : summary.failedBatches > 0 ? 1
                                                        : 0);
  if (readerGone) return status;  // quietly: nothing more can reach the reader
  // A run that could not start has told why; of its summary only the JSON one is printed, as
  // for every run refused before its first batch.
  if (notStarted && signal == 0) return EndedEarly(summary, RunFigures::Ended::kNotStarted, status);
  PrintSummary(summary,
               notStarted ? RunFigures::Ended::kNotStarted
               : stopped  ? RunFigures::Ended::kStopped
                          : RunFigures::Ended::kFinished,
               status);
  const std::string made =
      " after " + Counted(summary.batches, "batch", "batches") + " of " + std::to_string(batches_);
  if (signal != 0)
    cli::Report(std::string("stopped by ") + SignalName(signal) + made);
  else if (stopped)
    cli::Report("stopped at the first failed batch (--stop-on-failure)" + made);
  return status;
}

void DocumentRun::PrintSummary(const RunSummary& summary, RunFigures::Ended ended, int status) {
  RunFigures figures;
  figures.documents = summary.documents;
  figures.batches = summary.batches;
  figures.failedBatches = summary.failedBatches;
  figures.bytes = summary.bytes;
  figures.seconds = progress_.Elapsed();
  figures.seed = seed_;
  figures.now = now_;
  if (options_.counters) figures.counters = CountersText(*options_.counters);
  if (printer_) {
    figures.printJobs = printer_->Jobs();
    figures.printPages = printer_->Pages();
  }
  figures.channel = ChannelName(options_.channel);
  figures.target = Cp1253ToUtf8(form_.Text(Control::OUTPRINTER));
  if (WritesFiles(options_.channel)) figures.folder = figures.target;
  figures.firstFile = firstFile_;
  figures.lastFile = lastFile_;
  figures.firstFailure = failures_.First();
  figures.ended = ended;
  figures.exitStatus = status;
  if (options_.summary == Options::Summary::kJson) {
    std::printf("%s\n", SummaryJson(figures).c_str());
  } else if (!options_.quiet && options_.Preview()) {
    cli::Report(SummaryLine(figures));  // standard output holds the documents
  } else if (!options_.quiet) {
    std::printf("%s\n", SummaryLine(figures).c_str());
  }
  std::fflush(stdout);
}

int DocumentRun::Finish(int status) {
  recordedRun.store(nullptr);
  const bool manifestLost = manifest_ && !manifest_->End(status);
  return manifestLost && status == 0 ? 1 : status;
}

}  // namespace

int RunDocuments(const Options& options) {
  InstallInterruptHandlers();
  DocumentRun run(options);
  return run.Go();
}

}  // namespace halyard::cli
