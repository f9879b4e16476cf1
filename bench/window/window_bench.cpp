// The same long run (100,000 documents, one file each) through the window under Qt, through
// the command line as a process, and through the run over plain values in this process.
// The window's cost beyond the others is its turn of the event loop once per batch and the
// progress label, which it redraws at most about 30 times a second; the "label every batch"
// case redraws it on every batch instead, to show what that would cost. `--paired N` makes N
// pairs of a window run and a command-line run in alternating order and tells the median of the
// per-pair ratios.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "form/qt/qt_main_window.h"
#include "generation/memory_form.h"
#include "platform/dialogs/answering_dialogs.h"
#include "platform/settings/settings_store.h"

namespace halyard {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kSeed = 42;
constexpr LocalTime kNow{2026, 12, 18, 9, 30, 0};

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}
std::string OutFolder() {
  return Scratch().filePath(QStringLiteral("out")).toStdString();
}

bool NoPrintDialog() {
  return false;
}

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// A pass's wall time and the processor time (user, system) of the process that made the run.
struct PassTimes {
  double wall = 0;
  double user = 0;
  double system = 0;
};

PassTimes ProcessorTimes(const rusage& usage) {
  return {0, Seconds(usage.ru_utime), Seconds(usage.ru_stime)};
}

PassTimes OwnProcessorTimes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return ProcessorTimes(usage);
}

void Finish(benchmark::State& state, std::int64_t documents) {
  state.SetItemsProcessed(state.iterations() * documents);
  state.counters["documents"] = static_cast<double>(documents);
}

// The window: Create pressed on a shown form; the run's times, or a failure's message.
PassTimes WindowPass(std::int64_t documents, bool labelEveryBatch, std::string& failure) {
  fs::remove_all(OutFolder());
  AnsweringDialogs dialogs;
  FixedClock clock(kNow);
  Random random(kSeed);
  const auto settings = MakeUserSettingsStore();
  QtMainWindow form(
      FormServices{.dialogs = dialogs, .random = random, .clock = clock, .settings = *settings},
      NoPrintDialog);
  form.show();
  QApplication::processEvents();
  auto ticks = Clock::now();
  if (labelEveryBatch)
    form.Status().SetTicks([&] { return ticks += std::chrono::milliseconds(40); });
  form.SetText(Control::OUTPRINTER, OutFolder());
  form.SetText(Control::OFDOCS, std::to_string(documents));

  const PassTimes before = OwnProcessorTimes();
  const auto start = Clock::now();
  form.findChild<QPushButton*>(QStringLiteral("ButtonCreate"))->click();
  QApplication::processEvents();
  PassTimes times = OwnProcessorTimes();
  times.wall = Seconds(start);
  times.user -= before.user;
  times.system -= before.system;
  if (!dialogs.Messages().empty()) failure = dialogs.Messages().front();
  return times;
}

// The command line, as a tester runs it: its times from the start of the process to its end.
PassTimes CommandLinePass(std::int64_t documents, std::string& failure) {
  const std::string count = std::to_string(documents);
  const std::string folder = OutFolder();
  fs::remove_all(folder);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(HALYARD_CLI, HALYARD_CLI, "--count", count.c_str(), "--target", folder.c_str(), "--seed",
          "42", "--now", "2026-12-18 09:30:00", "--quiet", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  PassTimes times = ProcessorTimes(usage);
  times.wall = Seconds(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure = "halyard-cli failed";
  return times;
}

void RunThroughWindow(benchmark::State& state, bool labelEveryBatch) {
  const auto documents = state.range(0);
  for (auto _ : state) {
    std::string failure;
    state.SetIterationTime(WindowPass(documents, labelEveryBatch, failure).wall);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
  }
  Finish(state, documents);
}

void BM_Window(benchmark::State& state) {
  RunThroughWindow(state, false);
}
void BM_WindowLabelEveryBatch(benchmark::State& state) {
  RunThroughWindow(state, true);
}

void BM_CommandLine(benchmark::State& state) {
  const auto documents = state.range(0);
  for (auto _ : state) {
    std::string failure;
    state.SetIterationTime(CommandLinePass(documents, failure).wall);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
  }
  Finish(state, documents);
}

// The run over plain values in this process: the floor the other two stand on.
void BM_RunOverPlainValues(benchmark::State& state) {
  const auto documents = state.range(0);
  for (auto _ : state) {
    fs::remove_all(OutFolder());
    FixedClock clock(kNow);
    Random random(kSeed);
    MemoryForm form;
    Generator generator(form, random, clock);
    form.SetText(Control::OUTPRINTER, OutFolder());
    form.SetText(Control::OFDOCS, std::to_string(documents));
    const auto start = Clock::now();
    GenerationRun(generator, RunServices{}).ButtonCreateClick();
    state.SetIterationTime(Seconds(start));
  }
  Finish(state, documents);
}

// The pieces of the window's extra work, one at a time on a shown form: a turn of the event loop
// with nothing to do, a document composed through the widgets beside one over plain values (the
// difference is the reads of the controls), and the progress label's new text with its redraw.
struct ShownForm {
  ShownForm() : settings(MakeUserSettingsStore()) {
    form = std::make_unique<QtMainWindow>(
        FormServices{.dialogs = dialogs, .random = random, .clock = clock, .settings = *settings},
        NoPrintDialog);
    form->show();
    QApplication::processEvents();
  }
  AnsweringDialogs dialogs;
  FixedClock clock{kNow};
  Random random{kSeed};
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<QtMainWindow> form;
};

void BM_TurnOfTheLoop(benchmark::State& state) {
  ShownForm shown;
  for (auto _ : state) shown.form->ProcessPendingEvents();
}

void BM_ComposeThroughWidgets(benchmark::State& state) {
  ShownForm shown;
  Generator generator(*shown.form, shown.random, shown.clock);
  for (auto _ : state) benchmark::DoNotOptimize(generator.ComposeDocument(161, 1));
}

void BM_ComposeOverPlainValues(benchmark::State& state) {
  FixedClock clock(kNow);
  Random random(kSeed);
  MemoryForm form;
  Generator generator(form, random, clock);
  for (auto _ : state) benchmark::DoNotOptimize(generator.ComposeDocument(161, 1));
}

void BM_ProgressLabel(benchmark::State& state) {
  ShownForm shown;
  std::int64_t count = 0;
  for (auto _ : state) {
    shown.form->SetText(Control::LabelStatus, std::to_string(++count));
    shown.form->RedrawNow(Control::LabelStatus);
  }
}

BENCHMARK(BM_TurnOfTheLoop);
BENCHMARK(BM_ComposeThroughWidgets);
BENCHMARK(BM_ComposeOverPlainValues);
BENCHMARK(BM_ProgressLabel);

constexpr std::int64_t kDocuments = 100000;
BENCHMARK(BM_RunOverPlainValues)
    ->Arg(kDocuments)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandLine)
    ->Arg(kDocuments)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window)
    ->Arg(kDocuments)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLabelEveryBatch)
    ->Arg(kDocuments)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// Paired passes: the window and the command line one after the other, in alternating order,
// each pair giving one ratio; on a shared host whose load drifts, the median of these ratios is
// steadier than a ratio of two separate medians.
int Paired(int pairs) {
  std::vector<double> wallRatios, processorRatios;
  std::printf(
      "pair  window s (user, system)   command line s (user, system)   ratio (processor)\n");
  for (int k = 0; k < pairs; ++k) {
    std::string failure;
    PassTimes window, commandLine;
    if (k % 2 == 0) {
      window = WindowPass(kDocuments, false, failure);
      commandLine = CommandLinePass(kDocuments, failure);
    } else {
      commandLine = CommandLinePass(kDocuments, failure);
      window = WindowPass(kDocuments, false, failure);
    }
    if (!failure.empty()) {
      std::fprintf(stderr, "window_bench: %s\n", failure.c_str());
      return 1;
    }
    wallRatios.push_back(window.wall / commandLine.wall);
    processorRatios.push_back((window.user + window.system) /
                              (commandLine.user + commandLine.system));
    std::printf("%4d  %6.3f (%5.3f, %5.3f)   %6.3f (%5.3f, %5.3f)         %5.3f (%5.3f)\n", k + 1,
                window.wall, window.user, window.system, commandLine.wall, commandLine.user,
                commandLine.system, wallRatios.back(), processorRatios.back());
  }
  for (auto* ratios : {&wallRatios, &processorRatios}) {
    std::sort(ratios->begin(), ratios->end());
    std::printf("%s: median ratio %.3f, lowest %.3f, highest %.3f\n",
                ratios == &wallRatios ? "wall time" : "processor time",
                (*ratios)[ratios->size() / 2], ratios->front(), ratios->back());
  }
  return 0;
}

}  // namespace
}  // namespace halyard

int main(int argc, char** argv) {
  // Offscreen unless a display platform is asked for (QT_QPA_PLATFORM=xcb under Xvfb).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QByteArray home = halyard::Scratch().path().toLocal8Bit();
  qputenv("XDG_CONFIG_HOME", home + "/config");
  qputenv("XDG_RUNTIME_DIR", home);
  QApplication app(argc, argv);
  if (argc == 3 && std::string_view(argv[1]) == "--paired")
    return halyard::Paired(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
