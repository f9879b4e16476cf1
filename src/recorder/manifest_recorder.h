#pragma once
// A run's manifest written from what the run tells its observer: the run record first, each
// batch's documents followed by the batch once its delivery is known, the summary last.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "generation/run.h"
#include "manifest/manifest_record.h"
#include "manifest/manifest_writer.h"
#include "support/clock.h"

namespace halyard {

// A fault put into a document on purpose, as its record names it.
struct RecordedDefect {
  std::string name;         // "esend-total"
  std::int32_t number = 0;  // the number the document prints, its own or one it repeats
};

class ManifestRecorder {
 public:
  // Told the message (Windows-1253) of the first write that fails; the manifest ends there,
  // with the lines written before, and the run goes on.
  using FailureHook = std::function<void(const std::string&)>;

  ManifestRecorder(ManifestWriter writer, RunRecord run, FailureHook failed);

  // Hooks that record into this recorder, which must outlive the run they watch.
  RunObserver Observer();

  // A document's record; with `defect`, that of a document a fault was put into: the fault's
  // name and the number the document prints.
  void Composed(const ComposedDocument& document,
                const std::optional<RecordedDefect>& defect = std::nullopt);
  void Delivered(const DeliveredBatch& batch);

  // Writes the summary of what was recorded with the run's exit code and closes the file.
  // False when a write failed, now or before.
  bool End(int exitCode);
  bool Failed() const { return failed_; }
  // For a signal handler as the program ends at once: the summary of what the file holds (see
  // ManifestWriter::SummaryOnSignal).
  void SummaryOnSignal(int exitCode) const noexcept { writer_.SummaryOnSignal(exitCode); }

 private:
  void Check(const Outcome& written);

  ManifestWriter writer_;
  FailureHook failedHook_;
  bool failed_ = false;
  bool ended_ = false;
  // The documents of the batches whose delivery is not yet known, by batch number.
  std::map<std::int64_t, std::vector<DocumentRecord>> waiting_;
  SummaryRecord summary_;
};

// The manifest file of a run started at `start` that a setting names (Windows-1253): the
// setting itself, or in a folder that exists, "halyard-yyyymmdd-hhmmss.jsonl" in it.
std::string ManifestFileFor(const std::string& setting, const LocalTime& start);

// The record of one document: what its text prints, as a reader reads it, the SHA-256 of its
// bytes, and the target as the run knew it then.
DocumentRecord RecordOf(const ComposedDocument& document);

}  // namespace halyard
