#pragma once
// What the command line tells of a run: the progress line on a terminal and the summary.

#include <cstdint>
#include <optional>
#include <string>

namespace halyard::cli {

// "1 document", "2 documents".
std::string Counted(std::int64_t n, const char* singular, const char* plural);

// Bytes in a readable unit: "512 bytes", "1.8 KiB", "3.0 MiB".
std::string ReadableBytes(std::uint64_t bytes);

struct RunFigures {
  std::int64_t documents = 0;
  std::int64_t batches = 0;
  std::int64_t failedBatches = 0;
  std::uint64_t bytes = 0;
  std::optional<std::int64_t> printJobs, printPages;  // for the printer instead of the bytes
  double seconds = 0;
  std::uint32_t seed = 0;
  std::string now;  // the run's time, "yyyy-mm-dd hh:mm:ss"; empty when not told
  // For the JSON summary, the texts UTF-8: where the batches went, the first and last file a
  // batch was delivered to (empty for none), the first failure's message.
  std::string channel, target, folder, firstFile, lastFile;
  std::optional<std::string> firstFailure;
  enum class Ended { kFinished, kStopped, kNotStarted };
  Ended ended = Ended::kFinished;
  int exitStatus = 0;
  std::string counters;  // the --counters the run was given, "" for none
};

// "3 documents, 2 batches, 5.2 KiB, 0.012 seconds, 250 documents per second, seed 42 (to
// repeat: --seed 42 --now '2026-12-18 09:00:00')".
std::string SummaryLine(const RunFigures& figures);

// The summary as one JSON object on one line, for scripts: the counts under the names the
// manifest's summary gives them ("documents", "batches", "delivered", "failed", "exit"), and
// "first_failure", "bytes", "first_file", "last_file", "folder", "target", "channel", "seed",
// "now", "ended" ("finished", "stopped" or "not started"), "seconds"; "print_jobs" and
// "print_pages" for the printer.
std::string SummaryJson(const RunFigures& figures);

// "1200/5000 documents, 24%, 3500/s, 0:01 left"; the rate and the time left
// once a moment has passed.
std::string ProgressLine(std::int64_t done, std::int64_t total, double seconds);

}  // namespace halyard::cli
