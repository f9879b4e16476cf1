#include "generation/run_counters.h"

#include <charconv>

#include "generation/generator.h"
#include "generation/run.h"

namespace halyard {

RunCounters CountersOf(const Generator& generator, const GenerationRun& run) {
  return {generator.State().docNumber, generator.State().relDocNumber, run.FileCounter()};
}

void GoOnFrom(const RunCounters& counters, Generator& generator, GenerationRun& run) {
  generator.State().docNumber = counters.docNumber;
  generator.State().relDocNumber = counters.relDocNumber;
  run.SetFileCounter(counters.fileCounter);
}

std::string CountersText(const RunCounters& counters) {
  return std::to_string(counters.docNumber) + "," + std::to_string(counters.relDocNumber) + "," +
         std::to_string(counters.fileCounter);
}

std::optional<RunCounters> ParseCounters(std::string_view text) {
  std::int32_t values[3];
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (at == end || *at != ',') return std::nullopt;
      ++at;
    }
    if (at != end && *at == '+') return std::nullopt;
    const auto [next, error] = std::from_chars(at, end, values[k]);
    if (error != std::errc() || next == at) return std::nullopt;
    at = next;
  }
  if (at != end) return std::nullopt;
  return RunCounters{values[0], values[1], values[2]};
}

}  // namespace halyard
