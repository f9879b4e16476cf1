#pragma once
// Writes a run's manifest as the run goes: whole lines, handed to the file at the end of each
// batch and at the summary, so that a stopped run's manifest is true up to its last batch.

#include <string>

#include "manifest/manifest_record.h"
#include "support/os.h"
#include "support/outcome.h"

namespace halyard {

// One record as its line of JSON, line feed included.
std::string ManifestLine(const RunRecord& record);
std::string ManifestLine(const DocumentRecord& record);
std::string ManifestLine(const BatchRecord& record);
std::string ManifestLine(const SummaryRecord& record);

class ManifestWriter {
 public:
  // Creates the file `path` (Windows-1253, as typed), replacing one of that name; failed with
  // the file's name and the system's reason when it cannot.
  static Result<ManifestWriter> Create(const std::string& path);

  // The run and document records wait for their batch; the batch and summary records hand
  // every waiting line to the file, whole, and fail with the system's reason when it does not
  // take them. Lines that failed are not written again.
  void Write(const RunRecord& record);
  void Write(const DocumentRecord& record);
  Outcome Write(const BatchRecord& record);
  Outcome Write(const SummaryRecord& record);

  // Hands the waiting lines to the file and closes it; fails as Write does, or when the system
  // reports an error on closing.
  Outcome Close();

 private:
  ManifestWriter(std::string path, FileDescriptor file)
      : path_(std::move(path)), file_(std::move(file)) {}
  Outcome Flush();
  Failure Fail(const char* what, int error) const;

  std::string path_;
  FileDescriptor file_;
  std::string waiting_;
};

}  // namespace halyard
