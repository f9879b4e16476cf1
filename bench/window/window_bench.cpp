// The same long run (100,000 documents, one file each) through the window under Qt, through
// the command line as a process, and through the run over plain values in this process.
// The window's cost beyond the others is its turn of the event loop once per batch and the
// progress label, which it redraws at most about 30 times a second; the "label every batch"
// case redraws it on every batch instead, to show what that would cost.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "form/Halyard1.h"
#include "form/application_title.h"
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

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

void Finish(benchmark::State& state, std::int64_t documents) {
  state.SetItemsProcessed(state.iterations() * documents);
  state.counters["documents"] = static_cast<double>(documents);
}

// The window: Create pressed on a shown form.
void RunThroughWindow(benchmark::State& state, bool labelEveryBatch) {
  const auto documents = state.range(0);
  AnsweringDialogs dialogs;
  for (auto _ : state) {
    fs::remove_all(OutFolder());
    FixedClock clock(kNow);
    Random random(kSeed);
    const auto settings = MakeUserSettingsStore();
    TForm5 form(FormServices{dialogs, random, clock, *settings, nullptr, {}});
    form.show();
    QApplication::processEvents();
    auto ticks = Clock::now();
    if (labelEveryBatch)
      form.Status().SetTicks([&] { return ticks += std::chrono::milliseconds(40); });
    form.SetText(Control::OUTPRINTER, OutFolder());
    form.SetText(Control::OFDOCS, std::to_string(documents));

    const auto start = Clock::now();
    form.findChild<QPushButton*>(QStringLiteral("ButtonCreate"))->click();
    QApplication::processEvents();
    state.SetIterationTime(Seconds(start));
    if (!dialogs.Messages().isEmpty())
      state.SkipWithError(dialogs.Messages().first().toStdString().c_str());
  }
  Finish(state, documents);
}

void BM_Window(benchmark::State& state) {
  RunThroughWindow(state, false);
}
void BM_WindowLabelEveryBatch(benchmark::State& state) {
  RunThroughWindow(state, true);
}

// The command line, as a tester runs it.
void BM_CommandLine(benchmark::State& state) {
  const auto documents = state.range(0);
  const std::string count = std::to_string(documents);
  const std::string folder = OutFolder();
  for (auto _ : state) {
    fs::remove_all(folder);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
      execl(HALYARD_CLI, HALYARD_CLI, "--count", count.c_str(), "--target", folder.c_str(),
            "--seed", "42", "--now", "2026-12-18 09:30:00", "--quiet", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    state.SetIterationTime(Seconds(start));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("halyard-cli failed");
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
    form = std::make_unique<TForm5>(FormServices{dialogs, random, clock, *settings, nullptr, {}});
    form->show();
    QApplication::processEvents();
  }
  AnsweringDialogs dialogs;
  FixedClock clock{kNow};
  Random random{kSeed};
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<TForm5> form;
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

}  // namespace
}  // namespace halyard

int main(int argc, char** argv) {
  // Offscreen unless a display platform is asked for (QT_QPA_PLATFORM=xcb under Xvfb).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QByteArray home = halyard::Scratch().path().toLocal8Bit();
  qputenv("XDG_CONFIG_HOME", home + "/config");
  qputenv("XDG_RUNTIME_DIR", home);
  QApplication app(argc, argv);
  halyard::SetApplicationTitle(QStringLiteral("Quillmark Halyard maker"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
