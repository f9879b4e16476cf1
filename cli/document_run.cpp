#include "document_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>

#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/run.h"
#include "interrupt.h"
#include "overwrite.h"
#include "platform/library/spooler_loader.h"
#include "printer_channel.h"
#include "report.h"
#include "support/cp1253.h"
#include "support/integers.h"
#include "support/native_path.h"

namespace halyard::cli {
namespace {

using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

// What the form's status shows while the file channel writes a file, the file's name after it.
constexpr std::string_view kHandOverLabel = "Ascii out on ";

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

// A file the run would replace, found as the run is about to write it.
class OverwriteRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The form over plain values, watching the hand-over of each batch: a SAP name that is there
// already is refused before anything is written to it.
class CommandLineForm final : public MemoryForm {
 public:
  CommandLineForm(Channel channel, bool overwrite) : channel_(channel), overwrite_(overwrite) {}

  void SetText(Control control, std::string_view text) override {
    if (control == Control::LabelStatus) Watch(text);
    MemoryForm::SetText(control, text);
  }
  bool Refused() const { return refused_; }

 private:
  void Watch(std::string_view label) {
    if (channel_ != Channel::kSap || overwrite_ || !label.starts_with(kHandOverLabel)) return;
    const std::string_view target = label.substr(kHandOverLabel.size());
    const std::filesystem::path path = NativePath(target);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      refused_ = true;
      throw OverwriteRefused("Not overwriting " + std::string(target) +
                             ": it is there already; --overwrite replaces it");
    }
  }

  Channel channel_;
  bool overwrite_;
  bool refused_ = false;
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

}  // namespace

int RunDocuments(const Options& options) {
  InstallInterruptHandlers();
  RunClock clock(options.now);
  const std::uint32_t seed = options.seed ? *options.seed : FreshSeed();
  Random random(seed);
  CommandLineForm form(options.channel, options.overwrite);
  Generator generator(form, random, clock);
  generator.SetDecimalMark(options.decimalMark ? *options.decimalMark : LocaleDecimalMark());
  ApplyToForm(options, form);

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
  Progress progress(!options.quiet && isatty(STDERR_FILENO), total);
  form.OnMessage([&](std::string_view message) {
    progress.Clear();
    Report(Cp1253ToUtf8(message));
  });

  const auto spooler = MakeSpoolerLoader(options.spoolerLibrary.value_or(kSpoolerLibraryFile));
  const auto printer = options.channel == Channel::kPrinter ? MakePrinterChannel() : nullptr;
  // A SAP name is looked for as its batch is handed over, which must find every earlier file
  // of the run under its name: without --overwrite SAP files are written one at a time.
  const bool eachNameChecked = options.channel == Channel::kSap && !options.overwrite;
  const int jobs = eachNameChecked ? 1 : options.jobs.value_or(DefaultJobs());
  GenerationRun run(generator,
                    RunServices{.printer = printer.get(), .spooler = spooler.get(), .jobs = jobs});
  std::int64_t handedOver = 0;
  // Once per batch, where the window serves its Stop button.
  form.OnPendingEvents([&] {
    ++handedOver;
    if (InterruptSignal() != 0 || form.Refused()) run.ButtonStopClick();
    progress.Show(WholeInteger(form.Text(Control::LabelStatus)));
  });

  RunSummary summary;
  try {
    summary = run.ButtonCreateClick();
  } catch (const std::exception& error) {
    // An error that ends the run itself (the folder text, memory), as the window's error
    // report would show it.
    progress.Clear();
    Report(Cp1253ToUtf8(error.what()));
    return handedOver > 0 ? 1 : 3;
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
    return 128 + signal;
  }
  if (form.Refused() || !summary.started) return 3;
  return summary.failedBatches > 0 ? 1 : 0;
}

}  // namespace halyard::cli
