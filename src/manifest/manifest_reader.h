#pragma once
// Reads a manifest back: its records in order, and what is wrong with it, line by line. A file is
// read a window of lines at a time, so that what is held is that window whatever its size; a
// reader of its own takes the records as they come, or they are gathered whole.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/manifest_record.h"
#include "support/outcome.h"

namespace halyard {

struct Manifest {
  std::optional<RunRecord> run;
  std::vector<DocumentRecord> documents;
  std::vector<BatchRecord> batches;
  std::optional<SummaryRecord> summary;
  // Each line that is no record, or a record out of its place: "line N: reason" (UTF-8).
  std::vector<std::string> problems;
};

// The longest line read as a record: far more than any record of a run (its longest texts are
// the command line's), so that a line that goes on is a problem of its own and is not held.
inline constexpr std::size_t kMostManifestLine = std::size_t{16} << 20;

// Takes a manifest's records and problems in the order of its lines. `clean`: the record's line
// gave no problem, so that it stands where it is due (the run on the first line, a document
// after the documents of its batch so far, a batch after its documents) with all its fields.
class ManifestRecords {
 public:
  virtual ~ManifestRecords() = default;
  virtual void Run(RunRecord run, bool clean) = 0;
  virtual void Document(DocumentRecord document, bool clean) = 0;
  virtual void Batch(BatchRecord batch, bool clean) = 0;
  virtual void Summary(SummaryRecord summary, bool clean) = 0;
  // "line N: reason", and what is wrong with the whole, at the end (UTF-8).
  virtual void Problem(std::string problem) = 0;
  // False once the reader has what it wants: the file is read no further.
  virtual bool Wanted() const { return true; }
};

// The manifest in `text` (UTF-8 JSON Lines). A last line without its line feed is a problem: the
// run stopped while writing it.
Manifest ParseManifest(std::string_view text);

// The manifest in the file `path` (UTF-8), its records told to `records` as its lines are read,
// a window of them at a time, each window's lines parsed on several threads. Failed, with the
// reason (UTF-8: the system's "No such file or directory", "is a FIFO, not a file", "cannot be
// read: " and the system's reason), when it is no regular file or cannot be opened; a read that
// fails later is a problem of the manifest.
Outcome ReadManifestFile(const std::string& path, ManifestRecords& records);

// The same, gathered whole; failed, with the same reason, where the other fails.
Result<Manifest> ReadWholeManifestFile(const std::string& path);

}  // namespace halyard
