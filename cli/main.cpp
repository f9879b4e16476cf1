// halyard-cli: the generation run without a window, for testers who script their runs.

#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <iostream>

#include "arguments.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/run.h"
#include "options.h"
#include "platform/library/spooler_loader.h"
#include "platform/version/file_version.h"
#include "printer_channel.h"
#include "support/cp1253.h"

namespace halyard::cli {
namespace {

// Documents carry a pinned time when asked; pauses still wait for real.
class RunClock final : public Clock {
 public:
  explicit RunClock(std::optional<LocalTime> pinned) : pinned_(pinned) {}
  LocalTime Now() const override { return pinned_ ? *pinned_ : system_.Now(); }
  std::int64_t EpochSeconds() const override { return system_.EpochSeconds(); }
  void SleepMs(std::int32_t ms) override { system_.SleepMs(ms); }

 private:
  SystemClock system_;
  std::optional<LocalTime> pinned_;
};

char LocaleDecimalMark() {
  const char* mark = std::localeconv()->decimal_point;
  return mark && mark[0] && !mark[1] ? mark[0] : '.';
}

using Seconds = std::chrono::duration<double>;

int Run(const Options& options) {
  RunClock clock(options.now);
  Random random(options.seed ? *options.seed : static_cast<std::uint64_t>(clock.EpochSeconds()));
  MemoryForm form;
  Generator generator(form, random, clock);
  generator.SetDecimalMark(options.decimalMark ? *options.decimalMark : LocaleDecimalMark());
  ApplyToForm(options, form);

  form.OnMessage([](std::string_view message) { std::cerr << Cp1253ToUtf8(message) << '\n'; });

  const auto start = std::chrono::steady_clock::now();
  const bool progress = !options.quiet && isatty(STDERR_FILENO);
  std::int64_t batches = 0;
  auto lastShown = start;
  form.OnPendingEvents([&] {
    ++batches;
    const auto now = std::chrono::steady_clock::now();
    if (!progress || now - lastShown < std::chrono::milliseconds(200)) return;
    lastShown = now;
    const double seconds = Seconds(now - start).count();
    const std::string documents = form.Text(Control::LabelStatus);
    std::fprintf(stderr, "\r%s documents, %lld batches, %.0f documents/s   ", documents.c_str(),
                 static_cast<long long>(batches),
                 seconds > 0 ? std::stod(documents) / seconds : 0.0);
  });

  const auto spooler = MakeSpoolerLoader(options.spoolerLibrary.value_or(kSpoolerLibraryFile));
  const auto printer = options.channel == Channel::kPrinter ? MakePrinterChannel() : nullptr;
  GenerationRun run(generator, RunServices{.printer = printer.get(), .spooler = spooler.get()});
  RunSummary summary;
  try {
    summary = run.ButtonCreateClick();
  } catch (const std::exception& error) {
    // An error that ends the run itself (the folder text, the settings): reported as the window's
    // error report would show it.
    std::cerr << Cp1253ToUtf8(error.what()) << '\n';
    return batches > 0 ? 1 : 3;
  }
  if (progress && batches > 0) std::fputs("\n", stderr);

  if (!options.quiet) {
    const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%lld documents, %lld batches, %llu bytes, %.3f seconds, %.0f documents per second\n",
        static_cast<long long>(summary.documents), static_cast<long long>(summary.batches),
        static_cast<unsigned long long>(summary.bytes), seconds,
        seconds > 0 ? static_cast<double>(summary.documents) / seconds : 0.0);
  }
  if (!summary.started) return 3;
  return summary.failedBatches > 0 ? 1 : 0;
}

}  // namespace
}  // namespace halyard::cli

int main(int argc, char** argv) {
  using namespace halyard::cli;
  std::setlocale(LC_ALL, "");
  PrepareConsole();
  try {
    const Options options = Parse(Utf8Arguments(argc, argv));
    if (options.help) {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
    if (options.version) {
      std::string version;
      halyard::FileVersionText(nullptr, version);
      std::printf("halyard-cli %s\n", version.c_str());
      return 0;
    }
    return Run(options);
  } catch (const BadArgument& bad) {
    std::fprintf(stderr, "halyard-cli: %s\nTry 'halyard-cli --help'.\n", bad.what());
    return 2;
  }
}
