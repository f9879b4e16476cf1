// Composing documents: the default form, long documents, and beside each the floor of copying
// the same number of bytes from a text built beforehand, into memory at hand or a new string.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "generation/generator.h"
#include "generation/memory_form.h"
#include "support/clock.h"
#include "support/random.h"

namespace halyard {
namespace {

// A generator on the form's defaults with the state a run sets for a batch; `lines` item lines.
struct Desk {
  explicit Desk(std::int64_t lines) {
    form.SetText(Control::OFLINES, std::to_string(lines));
    GenerationState& s = generator.State();
    s.series = "\xCA\xCB";     // ΚΛ
    s.relSeries = "\xC1\xC2";  // ΑΒ
    s.currencyCode = "EUR";
  }
  // The next document, into `doc` as a run composes it.
  void Compose(cPRDOC& doc) {
    NextNumbers();
    generator.ComposeDocument(161, 123, doc);
  }
  cPRDOC Compose() {
    NextNumbers();
    return generator.ComposeDocument(161, 123);
  }
  void NextNumbers() {
    GenerationState& s = generator.State();
    s.docNumber = NextCounter(s.docNumber);
    s.relDocNumber = NextCounter(s.relDocNumber);
  }

  MemoryForm form;
  Random random{20240305};
  FixedClock clock{{2024, 3, 5, 14, 7, 9}};
  Generator generator{form, random, clock};
};

std::size_t SizeOf(const cPRDOC& doc) {
  return doc.body.size() + doc.totals.size() + doc.tail.size();
}

void Count(benchmark::State& state, std::uint64_t bytes) {
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["bytes_per_doc"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// As a run composes: every document into the same one, whose strings keep their room.
void BM_Compose(benchmark::State& state) {
  Desk desk(state.range(0));
  cPRDOC doc;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    desk.Compose(doc);
    bytes += SizeOf(doc);
    benchmark::DoNotOptimize(doc);
  }
  Count(state, bytes);
}

// A new document every time, its three strings made and released with it.
void BM_ComposeNew(benchmark::State& state) {
  Desk desk(state.range(0));
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    cPRDOC doc = desk.Compose();
    bytes += SizeOf(doc);
    benchmark::DoNotOptimize(doc);
  }
  Count(state, bytes);
}

// The floor: a memcpy of as many bytes as one document of that many lines holds.
void BM_CopyFloor(benchmark::State& state) {
  Desk desk(state.range(0));
  const cPRDOC doc = desk.Compose();
  const std::string text = doc.body + doc.totals + doc.tail;
  std::vector<char> target(text.size());
  for (auto _ : state) {
    std::memcpy(target.data(), text.data(), text.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The floor with the allocation a composed document pays as well: a new string of the bytes.
// For a long document this includes the first touch of every page of fresh memory.
void BM_AllocateAndCopyFloor(benchmark::State& state) {
  Desk desk(state.range(0));
  const cPRDOC doc = desk.Compose();
  const std::string text = doc.body + doc.totals + doc.tail;
  for (auto _ : state) {
    std::string copy(text);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// On a shared machine the median of a few repetitions can be far from what the code costs;
// the fastest repetition is reported beside it (its time; its rate counters are the lowest of
// the repetitions, not the rates of that repetition).
double Fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

void Lines(benchmark::internal::Benchmark* b) {
  b->ArgName("lines")->Arg(2)->Arg(100)->Arg(10000)->ComputeStatistics("min", Fastest);
}
void LongDocument(benchmark::internal::Benchmark* b) {
  b->ArgName("lines")
      ->Arg(999999)
      ->Unit(benchmark::kMillisecond)
      ->ComputeStatistics("min", Fastest);
}

BENCHMARK(BM_Compose)->Apply(Lines);
BENCHMARK(BM_Compose)->Apply(LongDocument);
BENCHMARK(BM_ComposeNew)->Apply(Lines);
BENCHMARK(BM_ComposeNew)->Apply(LongDocument);
BENCHMARK(BM_CopyFloor)->Apply(Lines);
BENCHMARK(BM_CopyFloor)->Apply(LongDocument);
BENCHMARK(BM_AllocateAndCopyFloor)->Apply(Lines);
BENCHMARK(BM_AllocateAndCopyFloor)->Apply(LongDocument);

}  // namespace
}  // namespace halyard

BENCHMARK_MAIN();
