// What one print job costs: a document far longer than its page (only the first page is laid
// out), and an ordinary batch. Printed into a PDF file at 1200 dots per inch.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QGuiApplication>

#include "output/print/qt_gdi_printer.h"
#include "support/cp1253.h"

namespace {

using namespace halyard;

std::string Lines(int count, const char* utf8) {
  // The conversion runs once, before the repetition. In code page 1253 a Greek letter takes one
  // byte, so the ΠΕΠΟΝΙΑ line is 36 bytes plus CR LF, and a million of them make 38,000,000 bytes.
  const std::string line = Utf8ToCp1253(utf8) + "\r\n";
  std::string text;
  text.reserve(line.size() * static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) text += line;
  return text;
}

// The printer is set up once and the batch arrives already built, so the timed loop holds only
// Print.
void PrintBatch(benchmark::State& state, const Batch& batch) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "halyard-print-bench.pdf").string();
  QtGdiPrinter printer;
  printer.UsePdfFile({path, 1200, QMarginsF(18, 18, 18, 18)});
  // A failed Prepare must return before the loop, since SkipWithError does not leave the function.
  if (!printer.Prepare("").Ok()) {
    state.SkipWithError("no PDF printer");
    return;
  }
  for (auto _ : state) {
    if (!printer.Print(batch).Ok()) state.SkipWithError("the job failed");
  }
  std::filesystem::remove(path);
}

void BM_LongDocument(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const Batch batch = {{Lines(lines, "7412   ΠΕΠΟΝΙΑ   10    3.00    30.00"),
                        Lines(3, "ΣΥΝΟΛΟ   60.52"), Lines(1, "~~~ESEND~~~")}};
  PrintBatch(state, batch);
}
// Only the body grows, so the three times show whether cost follows document length.
BENCHMARK(BM_LongDocument)->Arg(60)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_BatchOfTen(benchmark::State& state) {
  const cPRDOC doc = {Lines(20, "7412   ΠΕΠΟΝΙΑ   10    3.00    30.00"), Lines(3, "ΣΥΝΟΛΟ   60.52"),
                      Lines(2, "~~~ESEND~~~")};
  PrintBatch(state, Batch(10, doc));
  // Time is per batch, the item rate per document.
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_BatchOfTen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when the application is constructed, so the default must be set first; a
  // value already set wins.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
