#pragma once
// Where the counters stand as a run starts: the document number and the relative document
// number last given, and the last ASCII file number. A program's later runs go on from where
// the earlier ones left them; with these and the run's seed another program makes the same run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halyard {

class Generator;
class GenerationRun;

struct RunCounters {
  std::int32_t docNumber = 0;
  std::int32_t relDocNumber = 0;
  std::int32_t fileCounter = 0;
  bool operator==(const RunCounters&) const = default;
};

RunCounters CountersOf(const Generator& generator, const GenerationRun& run);
// Sets the counters, so that the next run goes on from them.
void GoOnFrom(const RunCounters& counters, Generator& generator, GenerationRun& run);

// "DOC,REL,FILE" in decimal, and back: nothing for a text of another form or a number outside
// signed 32 bits.
std::string CountersText(const RunCounters& counters);
std::optional<RunCounters> ParseCounters(std::string_view text);

}  // namespace halyard
