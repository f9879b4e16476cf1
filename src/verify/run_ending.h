#pragma once
// Whether a manifest tells a whole run: its summary held against its records, and the files of
// the run's folders that it does not record, such as one delivered after its last record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/manifest_record.h"

namespace halyard::verify {

// What a manifest's end says of its run (UTF-8 texts).
struct RunEnding {
  // Set when the run did not finish: "the run did not finish; the manifest ends after batch 6",
  // with the exit status when a summary tells one that no failed batch explains.
  std::optional<std::string> unfinished;
  // Each count of the summary that the records do not bear out: "the summary counts 60
  // batches where the manifest records 6".
  std::vector<std::string> miscounts;
  // Each ASCII batch whose file is not the one the run numbers it: "batch 2 went to 7.txt where
  // the run's files are numbered from 5.txt".
  std::vector<std::string> misnumbered;
};

// What a manifest records, counted as its records are read.
struct RecordCounts {
  std::int64_t documents = 0, batches = 0, delivered = 0;
  std::int64_t lastBatch = 0;  // the number of the last batch record, 0 before the first
};
// `misnumbered`: what MisnumberedBatch told of the batches in their order, kept when the run
// tells its end.
RunEnding CheckRunEnding(const RunRecord& run, const RecordCounts& counts,
                         const std::optional<SummaryRecord>& summary,
                         std::vector<std::string> misnumbered);
// Of an ASCII run that records its first file, a batch whose file is not the one the run
// numbers it.
std::optional<std::string> MisnumberedBatch(const RunRecord& run, const BatchRecord& batch);

// The files in the folders of an ASCII or SAP run (those of its batches' `targets`, UTF-8, else
// the run's target) named as the run names its files ("N.txt", "N-M.SAP") that no batch record
// names: UTF-8 paths, as the run's targets are written, in the order of their numbers within
// each folder. The files numbered below an ASCII run's first file, which the folder held before
// it, are not among them.
std::vector<std::string> UnrecordedFiles(const RunRecord& run,
                                         const std::vector<std::string_view>& targets);

}  // namespace halyard::verify
