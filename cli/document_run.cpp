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
#include "interrupt.h"
#include "output/document_file.h"
#include "overwrite.h"
#include "platform/library/spooler_loader.h"
#include "platform/version/file_version.h"
#include "printer_channel.h"
#include "recorder/manifest_recorder.h"
#include "recorder/recorded_options.h"
#include "report.h"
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
  bool shown_;
  std::int64_t total_;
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

const char* SignalName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

void Report(const std::string& utf8) {
  std::cerr << "halyard-cli: " << utf8 << '\n';
}

// The run record of the manifest: the form's choices as the run starts with them, and the
// command line's own options.
RunRecord ManifestRunRecord(const Options& options, std::uint32_t seed, const std::string& now,
                            const FormView& form, char decimalMark) {
  RunRecord run;
  FileVersionText(nullptr, run.version);
  run.seed = seed;
  run.now = now;
  run.channel = ChannelName(options.channel);
  run.options = RecordedOptions(form, decimalMark);
  const auto utf8 = [](const std::optional<std::string>& text) {
    return text ? ManifestValue(Utf8ToCp1253(*text)) : ManifestValue(nullptr);
  };
  run.options.emplace_back("overwrite", options.overwrite);
  run.options.emplace_back("spooler-library", utf8(options.spoolerLibrary));
  run.options.emplace_back("manifest", utf8(options.manifest));
  run.options.emplace_back("defect", utf8(options.defectKinds));
  run.options.emplace_back(
      "defect-rate", utf8(options.defects ? options.defectRate.value_or("1") : options.defectRate));
  run.options.emplace_back(
      "jobs", options.jobs ? ManifestValue(std::int64_t{*options.jobs}) : ManifestValue(nullptr));
  run.options.emplace_back("quiet", options.quiet);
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

}  // namespace

int RunDocuments(const Options& options) {
  InstallInterruptHandlers();
  RunClock clock(options.now);
  const std::uint32_t seed = options.seed ? *options.seed : FreshSeed();
  // The time the run is made at, told so that --seed and --now repeat it.
  const std::string now = TimeText(clock.Now());
  Random random(seed);
  MemoryForm form;
  Generator generator(form, random, clock);
  generator.SetDecimalMark(options.decimalMark ? *options.decimalMark : LocaleDecimalMark());
  ApplyToForm(options, form);

  // The faults asked for, checked against the run before anything is written.
  const defects::EsendForm esendForm = defects::EsendFormOf(form, generator.DecimalMark());
  std::optional<defects::DefectMaker> defectMaker;
  if (options.defects) {
    const Outcome fits = defects::CheckPlanFits(*options.defects, esendForm,
                                                LeadingInteger(form.Text(Control::OFBATCH)));
    if (!fits.Ok()) throw BadArgument("--defect: " + fits.Message() + defects::DefectKindsNamed());
    defectMaker.emplace(*options.defects, seed);
  }

  // A manifest goes to a file: a FIFO, a device or a folder under its name is refused.
  std::string manifestPath;
  if (options.manifest) {
    manifestPath = DocumentText("--manifest", *options.manifest);
    if (const char* kind = NotAFile(NativePath(manifestPath)))
      throw BadArgument("--manifest: " + *options.manifest + " is " + kind + ", not a file");
  }

  const std::int64_t batches = PlannedBatches(form);
  const std::string folder = form.Text(Control::OUTPRINTER);
  if (options.channel == Channel::kAscii && !options.overwrite && !folder.empty()) {
    if (const auto clash = AsciiNamesTaken(NativePath(folder), batches)) {
      Report("Not overwriting: " + Cp1253ToUtf8(folder) + " already holds " + clash->name + " (" +
             std::to_string(clash->count) + " of the names 1.txt to " + std::to_string(batches) +
             ".txt that this run writes); --overwrite replaces them");
      return 3;
    }
  }

  const std::int64_t total =
      batches * std::max<std::int64_t>(LeadingInteger(form.Text(Control::OFBATCH)), 0);
  Progress progress(!options.quiet && ErrorsOnTerminal(), total);
  SetLastWords(SummaryOnSecondSignal);
  form.OnMessage([&](std::string_view message) {
    progress.Clear();
    Report(Cp1253ToUtf8(message));
  });

  // The manifest is made once the channel is prepared, its output folder claimed: a run that
  // ends before (a folder in use) leaves the manifest of the run that has it as it is.
  std::optional<ManifestRecorder> manifest;
  bool manifestRefused = false;
  if (options.manifest) {
    if (!options.overwrite && ThereAlready(NativePath(manifestPath))) {
      Report("Not overwriting " + *options.manifest +
             ": it is there already; --overwrite "
             "replaces it");
      return 3;
    }
  }
  const auto startManifest = [&] {
    Result<ManifestWriter> writer =
        ManifestWriter::Create(manifestPath, options.overwrite ? ManifestWriter::Existing::kReplace
                                                               : ManifestWriter::Existing::kRefuse);
    if (!writer.Ok()) {
      progress.Clear();
      Report(Cp1253ToUtf8(writer.Message()));
      manifestRefused = true;
      return;
    }
    manifest.emplace(std::move(*writer),
                     ManifestRunRecord(options, seed, now, form, generator.DecimalMark()),
                     [&](const std::string& message) {
                       progress.Clear();
                       Report(Cp1253ToUtf8(message));
                     });
    recordedRun.store(&*manifest);
    SetLastWords(SummaryOnSecondSignal);
  };
  // The manifest's summary with the run's exit status; a manifest that could not be written
  // whole fails a run that would have passed.
  const auto finish = [&](int status) {
    recordedRun.store(nullptr);
    if (manifest && !manifest->End(status) && status == 0) return 1;
    return status;
  };

  const auto spooler = MakeSpoolerLoader(options.spoolerLibrary.value_or(kSpoolerLibraryFile));
  std::unique_ptr<PrinterChannel> printer;
  if (options.channel == Channel::kPrinter) {
    Result<std::unique_ptr<PrinterChannel>> made = MakePrinterChannel();
    if (!made.Ok()) {
      Report(made.Message());
      return finish(3);
    }
    printer = std::move(*made);
  }
  RunServices services{.printer = printer.get(),
                       .spooler = spooler.get(),
                       .jobs = options.jobs.value_or(DefaultJobs())};
  // A SAP name that a file has already is drawn again, unless the run may replace it.
  if (!options.overwrite)
    services.sapNameTaken = [](const std::string& target) {
      return ThereAlready(NativePath(target));
    };
  if (options.manifest) {
    services.observer.started = [&](Channel) {
      startManifest();
      if (manifestRefused) generator.State().stopRequested = true;  // before the first batch
    };
    services.observer.composed = [&](const ComposedDocument& d) {
      if (manifest) manifest->Composed(d);
    };
    services.observer.delivered = [&](const DeliveredBatch& b) {
      if (manifest) manifest->Delivered(b);
    };
  }
  // The fault put into the document just composed, for its record.
  std::optional<RecordedDefect> defect;
  if (defectMaker) {
    services.alter = [&](cPRDOC& document, std::int64_t index) {
      if (index == 1) defectMaker->StartBatch();
      const auto kind = defectMaker->Next(document, generator.State().docNumber, esendForm);
      defect.reset();
      if (kind) defect = RecordedDefect{defects::DefectName(*kind), defectMaker->PrintedNumber()};
    };
    if (options.manifest)
      services.observer.composed = [&](const ComposedDocument& d) {
        if (manifest) manifest->Composed(d, defect);
      };
  }
  GenerationRun run(generator, std::move(services));
  std::int64_t handedOver = 0;
  // Once per batch, where the window serves its Stop button.
  form.OnPendingEvents([&] {
    ++handedOver;
    if (InterruptSignal() != 0) run.ButtonStopClick();
    progress.Show(WholeInteger(form.Text(Control::LabelStatus)));
  });

  RunSummary summary;
  try {
    summary = run.ButtonCreateClick();
    RunOver();
  } catch (const std::exception& error) {
    RunOver();
    // An error that ends the run itself (the folder text, memory), as the window's error
    // report would show it.
    progress.Clear();
    Report(Cp1253ToUtf8(error.what()));
    return finish(handedOver > 0 ? 1 : 3);
  }
  progress.Clear();

  if (!options.quiet) {
    RunFigures figures;
    figures.documents = summary.documents;
    figures.batches = summary.batches;
    figures.failedBatches = summary.failedBatches;
    figures.bytes = summary.bytes;
    figures.seconds = progress.Elapsed();
    figures.seed = seed;
    figures.now = now;
    if (printer) {
      figures.printJobs = printer->Jobs();
      figures.printPages = printer->Pages();
    }
    std::printf("%s\n", SummaryLine(figures).c_str());
    std::fflush(stdout);
  }
  if (const int signal = InterruptSignal()) {
    Report(std::string("stopped by ") + SignalName(signal) + " after " +
           Counted(summary.batches, "batch", "batches") + " of " + std::to_string(batches));
    return finish(128 + signal);
  }
  if (manifestRefused || !summary.started) return finish(3);
  return finish(summary.failedBatches > 0 ? 1 : 0);
}

}  // namespace halyard::cli
