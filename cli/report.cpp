#include "report.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "support/text_format.h"

namespace halyard::cli {
namespace {

std::string Int(std::int64_t n) {
  std::string s;
  AppendInt(s, n);
  return s;
}

std::string Fixed(double value, int decimals) {
  std::string s;
  AppendFixed(s, value, decimals);
  return s;
}

// "0:07", "1:02:03".
std::string Duration(double seconds) {
  const auto total = static_cast<std::int64_t>(std::ceil(seconds));
  const std::int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
  std::string out = h > 0 ? Int(h) + ":" + (m < 10 ? "0" : "") : "";
  return out + Int(m) + ":" + (s < 10 ? "0" : "") + Int(s);
}

}  // namespace

std::string Counted(std::int64_t n, const char* singular, const char* plural) {
  return Int(n) + " " + (n == 1 ? singular : plural);
}

std::string ReadableBytes(std::uint64_t bytes) {
  if (bytes < 1024) return Counted(static_cast<std::int64_t>(bytes), "byte", "bytes");
  constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  return Fixed(value, 1) + " " + kUnits[unit];
}

std::string SummaryLine(const RunFigures& f) {
  std::string line =
      Counted(f.documents, "document", "documents") + ", " + Counted(f.batches, "batch", "batches");
  if (f.failedBatches > 0) line += " (" + Int(f.failedBatches) + " failed)";
  if (f.printJobs) {
    line += ", " + Counted(f.printPages.value_or(0), "page", "pages") + " in " +
            Counted(*f.printJobs, "print job", "print jobs");
  } else {
    line += ", " + ReadableBytes(f.bytes);
  }
  const double rate = f.seconds > 0 ? static_cast<double>(f.documents) / f.seconds : 0;
  line += ", " + Fixed(f.seconds, 3) + " seconds, " + Fixed(rate, 0) + " documents per second";
  line += ", seed " + Int(f.seed);
  if (!f.now.empty())
    line += " (to repeat: --seed " + Int(f.seed) + " --now '" + f.now + "'" +
            (f.counters.empty() ? "" : " --counters " + f.counters) + ")";
  return line;
}

std::string SummaryJson(const RunFigures& f) {
  const auto textOrNull = [](const std::string& text) {
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
  };
  const char* ended = f.ended == RunFigures::Ended::kFinished  ? "finished"
                      : f.ended == RunFigures::Ended::kStopped ? "stopped"
                                                               : "not started";
  nlohmann::ordered_json json = {
      {"documents", f.documents},
      {"batches", f.batches},
      {"delivered", f.batches - f.failedBatches},
      {"failed", f.failedBatches},
      {"first_failure", f.firstFailure ? nlohmann::json(*f.firstFailure) : nlohmann::json()},
      {"bytes", f.bytes},
      {"first_file", textOrNull(f.firstFile)},
      {"last_file", textOrNull(f.lastFile)},
      {"folder", textOrNull(f.folder)},
      {"target", f.target},
      {"channel", f.channel},
      {"seed", f.seed},
      {"now", textOrNull(f.now)},
      {"ended", ended},
      {"exit", f.exitStatus},
      {"seconds", f.seconds},
  };
  if (f.printJobs) {
    json["print_jobs"] = *f.printJobs;
    json["print_pages"] = f.printPages.value_or(0);
  }
  // Text the tables could not hold stands replaced rather than ending the program.
  constexpr int kOneLine = -1;
  constexpr bool kUtf8AsItIs = false;  // not escaped to \uXXXX
  return json.dump(kOneLine, ' ', kUtf8AsItIs, nlohmann::json::error_handler_t::replace);
}

std::string ProgressLine(std::int64_t done, std::int64_t total, double seconds) {
  std::string line = Int(done) + "/" + Int(total) + " documents";
  if (total > 0) line += ", " + Int(done * 100 / total) + "%";
  if (seconds > 0 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    line += ", " + Fixed(rate, 0) + "/s";
    if (total >= done) line += ", " + Duration(static_cast<double>(total - done) / rate) + " left";
  }
  return line;
}

}  // namespace halyard::cli
