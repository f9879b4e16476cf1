// Whole runs over the form seam into the "Ascii file" channel:
//   WholeRun   100,000 documents, batch 1: one file each, through GenerationRun, with one
//              writer and with four; `--paired N` sets it beside the floor, `--batch B` with
//              B documents a file; `--paired-manifest N` sets the run writing its manifest
//              beside the same run without one;
//   Floor      the same bytes to the same file names by a bare open, write, close loop;
//   LargeDocument  one document of 999,999 item lines, and its peak memory, measured in a
//              fresh child process, against the document's own size;
//   LargestBatch   the peak memory of the largest batch the window allows, 99 documents of
//              999,999 item lines, and of one document of 100,000,000 item lines;
//   LargestCount   the start of a Random run of 2,147,483,647 entries: the document list made
//              ready for its first batch.
// Every timed pass writes into a fresh folder (replacing files costs several times more), and
// starts after the previous pass's data has reached the disk.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/document_list.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/run.h"
#include "manifest/manifest_writer.h"
#include "recorder/manifest_recorder.h"
#include "support/clock.h"
#include "support/random.h"

extern char** environ;

namespace halyard {
namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 100000;
constexpr const char* kLargeLines = "999999";

std::string FreshFolder() {
  std::string pattern = (fs::temp_directory_path() / "halyard-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

// A form at its defaults set for one run into `folder`, with a fixed seed and clock.
struct Desk {
  Desk(const std::string& folder, const char* documents, const char* lines, const char* batch = "1",
       int jobs = 1, RunObserver observer = {})
      : run{gen, RunServices{.observer = std::move(observer), .jobs = jobs}} {
    form.SetText(Control::OUTPRINTER, folder);
    form.SetText(Control::OFDOCS, documents);
    form.SetText(Control::OFBATCH, batch);
    form.SetText(Control::OFLINES, lines);
  }
  MemoryForm form;
  Random random{20240305};
  FixedClock clock{LocalTime{2024, 3, 5, 9, 30, 0}};
  Generator gen{form, random, clock};
  GenerationRun run;
};

RunSummary RunInto(const std::string& folder, const char* documents, const char* lines,
                   int jobs = 1, RunObserver observer = {}, const char* batch = "1") {
  Desk desk(folder, documents, lines, batch, jobs, std::move(observer));
  return desk.run.ButtonCreateClick();
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
  }
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// The timed passes of one benchmark: each into a fresh folder, begun after everything earlier
// passes wrote has reached the disk, the processor time split into user and system time.
class Passes {
 public:
  explicit Passes(benchmark::State& state) : state_(state) {}
  ~Passes() {
    const double n = static_cast<double>(state_.iterations());
    state_.counters["user_s"] = user_ / n;
    state_.counters["system_s"] = system_ / n;
  }

  std::string Begin() {
    state_.PauseTiming();
    folder_ = FreshFolder();
    ::sync();
    getrusage(RUSAGE_SELF, &start_);
    state_.ResumeTiming();
    return folder_;
  }
  void End() {
    state_.PauseTiming();
    rusage end{};
    getrusage(RUSAGE_SELF, &end);
    user_ += Seconds(end.ru_utime) - Seconds(start_.ru_utime);
    system_ += Seconds(end.ru_stime) - Seconds(start_.ru_stime);
    fs::remove_all(folder_);
    state_.ResumeTiming();
  }

 private:
  benchmark::State& state_;
  std::string folder_;
  rusage start_{};
  double user_ = 0, system_ = 0;
};

void WholeRun(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  std::uint64_t bytes = 0;
  Passes passes(state);
  for (auto _ : state) {
    const std::string folder = passes.Begin();
    const RunSummary summary = RunInto(folder, "100000", "2", jobs);
    passes.End();
    Check(summary.batches == kDocuments && summary.failedBatches == 0,
          "the run did not deliver every batch");
    bytes += summary.bytes;
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetLabel(std::to_string(jobs) + (jobs == 1 ? " writer" : " writers"));
}

// The batch size of the paired passes.
int batchSize = 1;

int Files() {
  return kDocuments / batchSize;
}

// The files of one run of `batchSize` documents a file, read back: what the floor writes.
const std::vector<std::string>& RunFiles() {
  static const std::vector<std::string> kFiles = [] {
    const std::string folder = FreshFolder();
    RunInto(folder, std::to_string(Files()).c_str(), "2", 1, {}, std::to_string(batchSize).c_str());
    std::vector<std::string> contents(static_cast<std::size_t>(Files()));
    for (int k = 0; k < Files(); ++k) {
      const std::string name = folder + "/" + std::to_string(k + 1) + ".txt";
      const int fd = ::open(name.c_str(), O_RDONLY);
      Check(fd >= 0, "a file of the run is missing");
      char buffer[65536];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        contents[k].append(buffer, static_cast<std::size_t>(n));
      ::close(fd);
    }
    fs::remove_all(folder);
    return contents;
  }();
  return kFiles;
}

void WriteFloor(const std::string& folder);

void Floor(benchmark::State& state) {
  std::uint64_t bytes = 0;
  for (const std::string& text : RunFiles()) bytes += text.size();
  Passes passes(state);
  for (auto _ : state) {
    WriteFloor(passes.Begin());
    passes.End();
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

// The peak resident memory of this process's own image, in KiB ("VmHWM"; the rusage figure
// would also count the memory of the program that started it).
long OwnPeakKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  Check(status != nullptr, "cannot read /proc/self/status");
  char line[256];
  long peak = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
  }
  std::fclose(status);
  Check(peak >= 0, "no VmHWM in /proc/self/status");
  return peak;
}

// Peak resident memory, in KiB, of a fresh copy of this program making one batch of
// `documents` documents of `lines` item lines into `folder`; the copy leaves the figure in the
// file "peak" there.
long PeakOfChild(const std::string& folder, const char* lines, const char* documents = "1") {
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string flag = "--one-batch";
  std::string folderArg = folder;
  std::string documentsArg = documents;
  std::string linesArg = lines;
  char* argv[] = {self.data(),         flag.data(),     folderArg.data(),
                  documentsArg.data(), linesArg.data(), nullptr};
  pid_t pid;
  Check(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) == 0,
        "cannot start the child");
  int status = 0;
  ::waitpid(pid, &status, 0);
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child failed");
  std::FILE* figure = std::fopen((folder + "/peak").c_str(), "r");
  long peak = -1;
  Check(figure && std::fscanf(figure, "%ld", &peak) == 1, "the child left no figure");
  std::fclose(figure);
  return peak;
}

void LargeDocument(benchmark::State& state) {
  std::uintmax_t size = 0;
  {
    Passes passes(state);
    for (auto _ : state) {
      const std::string folder = passes.Begin();
      const RunSummary summary = RunInto(folder, "1", kLargeLines);
      state.PauseTiming();
      Check(summary.batches == 1 && summary.failedBatches == 0,
            "the large document was not delivered");
      size = fs::file_size(folder + "/1.txt");
      state.ResumeTiming();
      passes.End();
    }
  }
  const std::string folder = FreshFolder();
  const long peak = PeakOfChild(folder, kLargeLines);
  const long baseline = PeakOfChild(folder, "2");
  fs::remove_all(folder);
  constexpr double kMiB = 1024.0 * 1024.0;
  state.counters["document_MiB"] = static_cast<double>(size) / kMiB;
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
  state.counters["baseline_MiB"] = static_cast<double>(baseline) / 1024.0;
  state.counters["extra_per_document_byte"] =
      static_cast<double>(peak - baseline) * 1024.0 / static_cast<double>(size);
}

// One batch beside the document it is made of: the batch's peak memory stays that of one
// document, whatever the number of documents; one document of many lines is that document.
void LargestBatch(benchmark::State& state) {
  const std::string folder = FreshFolder();
  long largestBatch = 0, oneDocument = 0, hundredMillion = 0, baseline = 0;
  for (auto _ : state) {
    largestBatch = PeakOfChild(folder, kLargeLines, "99");
    fs::remove(folder + "/1.txt");
    oneDocument = PeakOfChild(folder, kLargeLines, "1");
    fs::remove(folder + "/1.txt");
    hundredMillion = PeakOfChild(folder, "100000000", "1");
    fs::remove(folder + "/1.txt");
    baseline = PeakOfChild(folder, "2", "1");
  }
  fs::remove_all(folder);
  state.counters["batch_99x999999_MiB"] = static_cast<double>(largestBatch) / 1024.0;
  state.counters["document_999999_MiB"] = static_cast<double>(oneDocument) / 1024.0;
  state.counters["document_100000000_MiB"] = static_cast<double>(hundredMillion) / 1024.0;
  state.counters["baseline_MiB"] = static_cast<double>(baseline) / 1024.0;
}

// From a press of Create to the first entry of a Random list of the largest count: the random
// source moved past all of the list's draws, which the first batch's series follow.
void LargestCount(benchmark::State& state) {
  const bool negative = state.range(0) != 0;
  for (auto _ : state) {
    Desk desk("/nonexistent", "2147483647", "2");
    desk.form.SetChecked(Control::NEGATIVEDOC, negative);
    DocumentList list(desk.form, desk.random);
    std::int32_t code = 0;
    Check(list.Next(code), "the list is empty");
    benchmark::DoNotOptimize(code);
  }
  state.SetLabel(negative ? "with negative codes" : "positive codes");
}

// Paired passes: the run and the floor one after the other, in alternating order, each pair
// giving one ratio; on a shared host whose load drifts, the median of these ratios is steadier
// than a ratio of two separate medians.
struct PassTimes {
  double wall = 0, user = 0, system = 0;
};

PassTimes TimePass(const std::function<void(const std::string&)>& pass) {
  const std::string folder = FreshFolder();
  ::sync();
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  pass(folder);
  const auto stop = std::chrono::steady_clock::now();
  getrusage(RUSAGE_SELF, &after);
  fs::remove_all(folder);
  return {std::chrono::duration<double>(stop - start).count(),
          Seconds(after.ru_utime) - Seconds(before.ru_utime),
          Seconds(after.ru_stime) - Seconds(before.ru_stime)};
}

void WriteFloor(const std::string& folder) {
  const std::vector<std::string>& files = RunFiles();
  std::string name;
  for (int k = 0; k < Files(); ++k) {
    name = folder;
    name += '/';
    name += std::to_string(k + 1);
    name += ".txt";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const std::string& text = files[static_cast<std::size_t>(k)];
    Check(fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::close(fd) == 0,
          "the floor could not write a file");
  }
}

// The run, with its manifest written into the folder beside the documents when asked.
void RunPass(const std::string& folder, int jobs, bool withManifest) {
  std::optional<ManifestRecorder> manifest;
  if (withManifest) {
    Result<ManifestWriter> writer = ManifestWriter::Create(folder + "/run.jsonl");
    Check(writer.Ok(), "the manifest could not be made");
    RunRecord run;
    run.version = "bench";
    manifest.emplace(std::move(*writer), std::move(run), nullptr);
  }
  const RunSummary summary =
      RunInto(folder, std::to_string(Files()).c_str(), "2", jobs,
              manifest ? manifest->Observer() : RunObserver{}, std::to_string(batchSize).c_str());
  Check(summary.batches == Files() && summary.failedBatches == 0,
        "the run did not deliver every batch");
  Check(!manifest || manifest->End(0), "the manifest could not be written");
}

// Pairs of `first` and `second`, in alternating order: the median of the ratios first / second.
int Paired(int pairs, const char* firstName, const std::function<void(const std::string&)>& first,
           const char* secondName, const std::function<void(const std::string&)>& second) {
  std::vector<double> ratios;
  std::printf("pair  %s s (user, system)      %s s (user, system)    ratio\n", firstName,
              secondName);
  for (int k = 0; k < pairs; ++k) {
    PassTimes r, f;
    if (k % 2 == 0) {
      r = TimePass(first), f = TimePass(second);
    } else {
      f = TimePass(second), r = TimePass(first);
    }
    ratios.push_back(r.wall / f.wall);
    std::printf("%4d  %5.3f (%5.3f, %5.3f)   %5.3f (%5.3f, %5.3f)   %5.3f\n", k + 1, r.wall, r.user,
                r.system, f.wall, f.user, f.system, ratios.back());
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("median ratio %.3f, lowest %.3f, highest %.3f\n", ratios[ratios.size() / 2],
              ratios.front(), ratios.back());
  return 0;
}

int PairedWithFloor(int pairs, int jobs) {
  RunFiles();
  std::printf("the run with %d writer%s, %d documents a file\n", jobs, jobs == 1 ? "" : "s",
              batchSize);
  return Paired(
      pairs, "run", [jobs](const std::string& folder) { RunPass(folder, jobs, false); }, "floor",
      WriteFloor);
}

int PairedWithManifest(int pairs, int jobs) {
  std::printf("the run with %d writer%s, with and without its manifest\n", jobs,
              jobs == 1 ? "" : "s");
  return Paired(
      pairs, "manifest", [jobs](const std::string& folder) { RunPass(folder, jobs, true); },
      "without", [jobs](const std::string& folder) { RunPass(folder, jobs, false); });
}

BENCHMARK(WholeRun)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(LargeDocument)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(LargestBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(LargestCount)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace halyard

int main(int argc, char** argv) {
  if (argc == 5 && std::string_view(argv[1]) == "--one-batch") {
    halyard::Desk desk(argv[2], "1", argv[4], argv[3]);
    const halyard::RunSummary summary = desk.run.ButtonCreateClick();
    const long peak = halyard::OwnPeakKiB();
    std::FILE* figure = std::fopen((std::string(argv[2]) + "/peak").c_str(), "w");
    if (!figure || std::fprintf(figure, "%ld\n", peak) < 0 || std::fclose(figure) != 0) return 1;
    return summary.batches == 1 && summary.failedBatches == 0 ? 0 : 1;
  }
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc >= 3 && argc % 2 == 1 && (mode == "--paired" || mode == "--paired-manifest")) {
    int jobs = halyard::DefaultJobs();
    for (int k = 3; k + 1 < argc; k += 2) {
      const std::string_view option = argv[k];
      if (option == "--jobs") {
        jobs = std::atoi(argv[k + 1]);
      } else if (option == "--batch" && std::atoi(argv[k + 1]) > 0) {
        halyard::batchSize = std::atoi(argv[k + 1]);
      } else {
        std::fprintf(stderr, "unknown option %s\n", argv[k]);
        return 2;
      }
    }
    return mode == "--paired" ? halyard::PairedWithFloor(std::atoi(argv[2]), jobs)
                              : halyard::PairedWithManifest(std::atoi(argv[2]), jobs);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
