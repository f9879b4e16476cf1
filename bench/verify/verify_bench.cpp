// Verify's reading speed: one document checked in memory, and whole folders of files read and
// checked, beside the floor of reading the same files and doing nothing with them; and verify
// with a run's manifest beside plain verify of the run's files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "defects/defect_review.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/run.h"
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
      Result<std::string> bytes = verify::ReadWholeFile(name);
      benchmark::DoNotOptimize(bytes);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_ReadFloor)->Args({10000, 1})->Args({100, 100})->Unit(benchmark::kMillisecond);

// Beside the run: a run writes 100,000 documents into a fresh folder (the form's defaults, a
// fixed seed and clock, the default writers), then verify reads and checks every file of it.
// Each pair gives the ratio of verify's wall time to the run's; the median is told.
double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int BesideTheRun(int pairs, int batch) {
  constexpr int kDocuments = 100000;
  const int files = kDocuments / batch;
  std::printf("%d documents, %d a file: the run (%d writer%s) writes, verify reads and checks\n",
              kDocuments, batch, DefaultJobs(), DefaultJobs() == 1 ? "" : "s");
  std::printf("pair  run s     verify s  ratio\n");
  std::vector<double> ratios;
  NullBuffer nothing;
  std::ostream out(&nothing);
  for (int k = 0; k < pairs; ++k) {
    std::random_device entropy;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("halyard-verify-" + std::to_string(entropy()));
    std::filesystem::create_directory(folder);
    MemoryForm form;
    Random random{20240305u + static_cast<unsigned>(k)};
    FixedClock clock{{2024, 3, 5, 14, 7, 9}};
    Generator generator{form, random, clock};
    form.SetText(Control::OUTPRINTER, folder.string());
    form.SetText(Control::OFDOCS, std::to_string(files));
    form.SetText(Control::OFBATCH, std::to_string(batch));
    GenerationRun run(generator, RunServices{.jobs = DefaultJobs()});
    std::vector<std::string> names;
    for (int f = 1; f <= files; ++f)
      names.push_back((folder / (std::to_string(f) + ".txt")).string());
    ::sync();
    RunSummary summary;
    const double written = SecondsOf([&] { summary = run.ButtonCreateClick(); });
    int verified = -1;
    const double read = SecondsOf([&] { verified = verify::VerifyFiles({}, names, out); });
    std::filesystem::remove_all(folder);
    if (summary.failedBatches != 0 || summary.documents != kDocuments || verified != 0) {
      std::fprintf(stderr, "the run or verify failed\n");
      return 1;
    }
    ratios.push_back(read / written);
    std::printf("%4d  %7.3f   %7.3f   %5.3f\n", k + 1, written, read, ratios.back());
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("median ratio %.3f, lowest %.3f, highest %.3f\n", ratios[ratios.size() / 2],
              ratios.front(), ratios.back());
  return 0;
}

// Beside plain verify: `verify --manifest` of a run made beforehand (halyard-cli --manifest into
// a folder of ASCII files), and plain verify of the same files, each in a fresh copy of this
// program, in alternating order. Each copy prints its wall time, processor times and peak
// resident memory ("VmHWM": the rusage figure would carry its parent's over).
struct Figures {
  double wall = 0, user = 0, system = 0;
  long peakKiB = 0;
};

long OwnPeakKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long peak = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
  }
  std::fclose(status);
  return peak;
}

// The run's files: FOLDER/1.txt, 2.txt and on, as many as there are.
std::vector<std::string> RunFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (std::size_t k = 1;; ++k) {
    std::string name = folder + "/" + std::to_string(k) + ".txt";
    if (!std::filesystem::exists(name)) break;
    names.push_back(std::move(name));
  }
  return names;
}

// In the fresh copy: "plain FOLDER" or "manifest MANIFEST".
int VerifyChild(const std::string& kind, const std::string& what) {
  NullBuffer nothing;
  std::ostream out(&nothing);
  const auto start = std::chrono::steady_clock::now();
  const int status = kind == "plain"
                         ? verify::VerifyFiles({}, RunFiles(what), out)
                         : verify::VerifyManifest({}, what, {}, out, defects::ReviewDefects);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  std::printf("%.4f %.4f %.4f %ld\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime),
              OwnPeakKiB());
  return status;
}

Figures InChild(const std::string& kind, const std::string& what) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "'" + self + "' --verify-child " + kind + " '" + what + "'";
  std::FILE* child = ::popen(command.c_str(), "r");
  Figures f;
  const bool read =
      child && std::fscanf(child, "%lf %lf %lf %ld", &f.wall, &f.user, &f.system, &f.peakKiB) == 4;
  const int status = child ? ::pclose(child) : -1;
  if (!read || status != 0) {
    std::fprintf(stderr, "verify %s %s failed (%d)\n", kind.c_str(), what.c_str(), status);
    std::exit(1);
  }
  return f;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int ManifestPaired(int pairs, const std::string& folder, const std::string& manifest) {
  std::printf("%zu files in %s: verify --manifest beside plain verify, %d pairs\n",
              RunFiles(folder).size(), folder.c_str(), pairs);
  std::printf(
      "pair  plain s  user s  sys s  MiB     manifest s  user s  sys s  MiB     time  memory\n");
  std::vector<double> times, memories, plainTimes, manifestTimes, plainPeaks, manifestPeaks;
  for (int k = 0; k < pairs; ++k) {
    Figures plain, withManifest;
    if (k % 2 == 0) {
      plain = InChild("plain", folder);
      withManifest = InChild("manifest", manifest);
    } else {
      withManifest = InChild("manifest", manifest);
      plain = InChild("plain", folder);
    }
    times.push_back(withManifest.wall / plain.wall);
    memories.push_back(static_cast<double>(withManifest.peakKiB) /
                       static_cast<double>(plain.peakKiB));
    plainTimes.push_back(plain.wall), manifestTimes.push_back(withManifest.wall);
    plainPeaks.push_back(plain.peakKiB / 1024.0),
        manifestPeaks.push_back(withManifest.peakKiB / 1024.0);
    std::printf("%4d  %7.3f  %6.2f  %5.2f  %6.1f  %10.3f  %6.2f  %5.2f  %6.1f  %5.2f  %5.2f\n",
                k + 1, plain.wall, plain.user, plain.system, plain.peakKiB / 1024.0,
                withManifest.wall, withManifest.user, withManifest.system,
                withManifest.peakKiB / 1024.0, times.back(), memories.back());
  }
  std::printf(
      "medians: plain %.3f s %.1f MiB, manifest %.3f s %.1f MiB; ratios time %.2f "
      "(%.2f-%.2f), memory %.2f\n",
      Median(plainTimes), Median(plainPeaks), Median(manifestTimes), Median(manifestPeaks),
      Median(times), *std::min_element(times.begin(), times.end()),
      *std::max_element(times.begin(), times.end()), Median(memories));
  return 0;
}

}  // namespace
}  // namespace halyard

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--verify-child")
    return halyard::VerifyChild(argv[2], argv[3]);
  if (argc == 5 && std::string(argv[1]) == "--manifest-paired")
    return halyard::ManifestPaired(std::atoi(argv[2]), argv[3], argv[4]);
  if (argc == 4 && std::string(argv[1]) == "--beside-the-run")
    return halyard::BesideTheRun(std::atoi(argv[2]), std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
