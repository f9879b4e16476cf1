#pragma once
// Writes a run's manifest as the run goes: whole lines, handed to the file at the end of each
// batch and at the summary, so that a stopped run's manifest is true up to its last batch.

#include <atomic>
#include <cstdint>
#include <memory>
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
  // What becomes of a file that is there already under the manifest's name.
  enum class Existing {
    // Anything there, a link included (one that leads nowhere too), fails the creation.
    kRefuse,
    // A file or a link is replaced whole, never written through: the manifest is made new
    // beside it and renamed over it. A device or a FIFO there is written as it is (a FIFO only
    // when a reader has it open already; the creation never waits).
    kReplace,
  };

  // Creates the manifest `path` (Windows-1253, as typed); failed with the file's name and the
  // system's reason when it cannot.
  static Result<ManifestWriter> Create(const std::string& path,
                                       Existing existing = Existing::kReplace);

  // The run record is handed to the file at once, so that a run that ends before its first
  // batch leaves it; the document records wait for their batch; the batch and summary records
  // hand every waiting line to the file, whole. Each fails with the system's reason when the
  // file does not take them. Lines that failed are not written again.
  Outcome Write(const RunRecord& record);
  void Write(const DocumentRecord& record);
  Outcome Write(const BatchRecord& record);
  Outcome Write(const SummaryRecord& record);

  // Hands the waiting lines to the file and closes it; fails as Write does, or when the system
  // reports an error on closing.
  Outcome Close();

  // For a signal handler, when the program is about to end at once: writes the summary of the
  // records the file holds (their documents and batches) with the exit code `exitCode`, in one
  // write and nothing a handler may not do. Nothing when a write is under way (the handler has
  // interrupted it), when a write failed, or once the summary is written or the file closed.
  void SummaryOnSignal(int exitCode) const noexcept;

 private:
  // What the file holds, as a signal handler may read it.
  struct Written {
    std::atomic<std::int64_t> documents{0}, batches{0}, delivered{0};
    std::atomic<bool> writing{false}, closed{false};
  };
  static_assert(std::atomic<std::int64_t>::is_always_lock_free);

  ManifestWriter(std::string path, FileDescriptor file)
      : path_(std::move(path)), file_(std::move(file)), written_(std::make_unique<Written>()) {}
  Outcome Flush();
  Failure Fail(const char* what, int error) const;

  std::string path_;
  FileDescriptor file_;
  std::string waiting_;
  // The records in `waiting_`, counted into `written_` once the file has them.
  std::int64_t waitingDocuments_ = 0, waitingBatches_ = 0, waitingDelivered_ = 0;
  std::unique_ptr<Written> written_;
};

}  // namespace halyard
