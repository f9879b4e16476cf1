#pragma once
// Writes a run's manifest as the run goes: whole lines, handed to the file at the end of each
// batch and at the summary, so that a stopped run's manifest is true up to its last batch.

#include <cstdio>
#include <string>

#include "manifest/manifest_record.h"

namespace halyard {

// One record as its line of JSON, line feed included.
std::string ManifestLine(const RunRecord& record);
std::string ManifestLine(const DocumentRecord& record);
std::string ManifestLine(const BatchRecord& record);
std::string ManifestLine(const SummaryRecord& record);

class ManifestWriter {
 public:
  // Creates the file `path` (Windows-1253, as typed), replacing one of that name. Throws
  // HalyardError naming the file and the system's reason when it cannot.
  explicit ManifestWriter(const std::string& path);
  ~ManifestWriter();
  ManifestWriter(const ManifestWriter&) = delete;
  ManifestWriter& operator=(const ManifestWriter&) = delete;

  // The run and document records wait for the batch; the batch and summary records hand every
  // waiting line to the file. A failed write throws HalyardError with the system's reason; the
  // lines it held are not written again.
  void Write(const RunRecord& record);
  void Write(const DocumentRecord& record);
  void Write(const BatchRecord& record);
  void Write(const SummaryRecord& record);

  // Hands the waiting lines to the file and closes it; throws as Write does.
  void Close();

 private:
  void Flush();
  [[noreturn]] void Fail(int error);

  std::string path_;
  std::FILE* file_ = nullptr;
  std::string waiting_;
};

}  // namespace halyard
