// Verify's reading speed: one document checked in memory, and whole folders of files read and
// checked, beside the floor of reading the same files and doing nothing with them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include "generation/generator.h"
#include "generation/memory_form.h"
#include "output/document.h"
#include "support/clock.h"
#include "support/random.h"
#include "verify/document_check.h"
#include "verify/verify.h"

namespace halyard {
namespace {

// Documents on the form's defaults (type 161, ESEND line at the end, positional layout, complex
// form, 2 item lines) with consecutive numbers, as a run makes them.
class Desk {
 public:
  Desk() {
    GenerationState& s = generator_.State();
    s.series = "\xCA\xCB";     // ΚΛ
    s.relSeries = "\xC1\xC2";  // ΑΒ
    s.currencyCode = "EUR";
  }
  Batch MakeBatch(std::int64_t size) {
    Batch batch;
    for (std::int64_t k = 0; k < size; ++k) {
      GenerationState& s = generator_.State();
      s.docNumber = NextCounter(s.docNumber);
      s.relDocNumber = NextCounter(s.relDocNumber);
      batch.push_back(generator_.ComposeDocument(161, 123));
    }
    return batch;
  }

 private:
  MemoryForm form_;
  Random random_{20240305};
  FixedClock clock_{{2024, 3, 5, 14, 7, 9}};
  Generator generator_{form_, random_, clock_};
};

// A folder of `files` files of `batch` documents each, removed at the end.
class Folder {
 public:
  Folder(std::int64_t files, std::int64_t batch) {
    std::random_device entropy;
    path_ =
        std::filesystem::temp_directory_path() / ("halyard-verify-" + std::to_string(entropy()));
    std::filesystem::create_directory(path_);
    Desk desk;
    for (std::int64_t f = 1; f <= files; ++f) {
      const std::string name = (path_ / (std::to_string(f) + ".txt")).string();
      std::ofstream(name, std::ios::binary) << BatchText(desk.MakeBatch(batch));
      names_.push_back(name);
    }
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::filesystem::path path_;
  std::vector<std::string> names_;
};

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void BM_CheckDocument(benchmark::State& state) {
  Desk desk;
  const std::string text = BatchText(desk.MakeBatch(1));
  for (auto _ : state) {
    verify::FindingList findings;
    benchmark::DoNotOptimize(verify::CheckDocument(text, {}, findings));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CheckDocument);

// Arguments: files, documents a file.
void BM_VerifyFolder(benchmark::State& state) {
  const Folder folder(state.range(0), state.range(1));
  NullBuffer nothing;
  std::ostream out(&nothing);
  for (auto _ : state) {
    if (verify::VerifyFiles({}, folder.Names(), out) != 0) state.SkipWithError("a file failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_VerifyFolder)
    ->Args({10000, 1})
    ->Args({100, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the same files read whole as verify reads them, nothing done with their bytes.
void BM_ReadFloor(benchmark::State& state) {
  const Folder folder(state.range(0), state.range(1));
  for (auto _ : state) {
    for (const std::string& name : folder.Names()) {
      std::string bytes, reason;
      verify::ReadWholeFile(name, bytes, reason);
      benchmark::DoNotOptimize(bytes);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_ReadFloor)->Args({10000, 1})->Args({100, 100})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace halyard

BENCHMARK_MAIN();
