#pragma once
// The file channel: a batch into one document file (an ASCII or a SAP file) or onto a printer
// port. Every step is checked; nothing counts as written that the system did not take whole,
// and each failure names the target and gives the system's own explanation.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "output/batch_sink.h"
#include "support/os.h"

namespace halyard {

inline constexpr std::string_view kSapHeader = "SIGN\r\n";

// One batch written through one descriptor, the documents one after the other as they come:
// the bytes the system took, or the first step that failed.
class BatchWriter {
 public:
  // Starts afresh on `file` (empty when it could not be opened; Fail tells why).
  void Restart(FileDescriptor file);
  void Add(const cPRDOC& document) { Write(joiner_.Pieces(document)); }
  // Writes the pieces, unless an earlier step failed.
  void Write(std::span<const std::string_view> pieces);
  // Keeps the first failure: the step ("Error writing") and the system's reason.
  void Fail(std::string_view step, std::string reason);
  bool Failed() const { return !failedStep_.empty(); }
  // The failure kept, naming `target`: "Error writing "1.txt": No space left on device".
  Delivery FailureAt(const std::string& target) const;

  FileDescriptor& File() { return file_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  FileDescriptor file_;
  std::size_t bytes_ = 0;
  std::string failedStep_, reason_;
  BatchJoiner joiner_;
};

// An ASCII or SAP file, which appears whole or not at all: the batch is written to a new file
// of its own in the output folder, without a name where the system allows one (Linux), else
// under a name that no reader takes for a document (a dot name without the .txt or .SAP
// ending). Once it is all written the file takes the document's name, replacing whatever had
// that name (a link too: nothing is ever written through one). A batch that fails removes its
// file; one that a killed process leaves behind is gone with it, or keeps its dot name.
class DocumentFileSink final : public BatchSink {
 public:
  explicit DocumentFileSink(bool sapHeader) : sapHeader_(sapHeader) {}
  ~DocumentFileSink() override { Abandon(); }
  DocumentFileSink(const DocumentFileSink&) = delete;
  DocumentFileSink& operator=(const DocumentFileSink&) = delete;

  // `folderPrefix` is what the names of the batch's files begin with: the output folder's text
  // and the separator that joins a name to it. The batch's own file is made there at once, the
  // SAP header first in it for a SAP file.
  void Begin(const std::string& folderPrefix) override;
  void Add(const cPRDOC& document) override { writer_.Add(document); }
  // The document's name, the folder prefix given to Begin and a file name, formed once the
  // documents are made (a SAP name is drawn after them).
  void Name(std::string target) { target_ = std::move(target); }
  // Closes the batch's file and renames it to the name given.
  Delivery Finish() override;
  // Closes and removes the batch's own file, if one is left.
  void Abandon() override;

 private:
  bool sapHeader_;
  BatchWriter writer_;
  std::string prefix_, target_;
  bool unnamed_ = false;        // the batch's file has no name yet
  std::filesystem::path part_;  // or the dot name it has
};

// A printer port, a device that must exist: opened for writing, never created (a port name that
// does not exist is "No such port"), written like a file, closed at the end of the batch.
class PortSink final : public BatchSink {
 public:
  void Begin(const std::string& port) override;
  void Add(const cPRDOC& document) override { writer_.Add(document); }
  Delivery Finish() override;
  void Abandon() override { writer_.Restart({}); }

 private:
  BatchWriter writer_;
  std::string port_;
};

}  // namespace halyard
