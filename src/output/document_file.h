#pragma once
// One batch's document file, which appears whole or not at all, and the folder it is made in.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "output/delivery.h"
#include "output/document.h"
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
  BatchJoiner& Joiner() { return joiner_; }

 private:
  FileDescriptor file_;
  std::size_t bytes_ = 0;
  std::string failedStep_, reason_;
  BatchJoiner joiner_;
};

// A folder that document files are made in, as the system reaches it (output/folder_files.h).
struct FolderRef;

// The folder of a run's document files, followed from batch to batch: the folder text of each
// batch is compared with the one before, and only a text that changed is converted to the
// system's name and opened. The run's own output folder, claimed and held open for the run,
// serves its own text.
class DocumentFolder {
 public:
  // `claimedPrefix` is the claimed folder's text with its separator, `claimed` its descriptor
  // (-1 for none: every folder is opened by its text).
  DocumentFolder() = default;
  DocumentFolder(std::string claimedPrefix, int claimed);

  // The folder whose text with its separator is `prefix`. A folder that could not be opened
  // is tried again for the next batch.
  std::shared_ptr<const FolderRef> Follow(const std::string& prefix);

 private:
  std::string claimedPrefix_, prefix_;
  int claimed_ = -1;
  std::shared_ptr<const FolderRef> ref_;
};

// One batch's file: made new in its folder, without a name where the system allows one
// (Linux), else under a name that no reader takes for a document (a dot name without the .txt
// or .SAP ending). Once it is all written the file takes the document's name, replacing
// whatever had that name (a link too: nothing is ever written through one). A batch that fails
// removes its file; one that a killed process leaves behind is gone with it, or keeps its dot
// name.
class DocumentFile {
 public:
  DocumentFile() = default;
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;
  ~DocumentFile() { Abandon(); }

  // Makes the file in `folder`; a failure is kept in the writer.
  void Create(std::shared_ptr<const FolderRef> folder);
  BatchWriter& Writer() { return writer_; }
  // Closes the file and gives it the name `name` in its folder; `target` is how the messages
  // name it (the folder text and the name). Ready, TakeName and Close in turn.
  Delivery Finish(std::string_view name, const std::string& target);

  // Finish in three steps, for files named in an order of their own while others are written.
  // Ready: the file is written; one under a dot name is closed now, before it is renamed.
  void Ready(std::string_view name);
  // The file appears under its name.
  void TakeName();
  // Closes a file that was named while open; the delivery.
  Delivery Close(const std::string& target);

  // Closes and removes the file, if one is left.
  void Abandon();

 private:
  std::shared_ptr<const FolderRef> folder_;
  BatchWriter writer_;
  bool unnamed_ = false;  // the file was made without a name
  bool named_ = false;    // the file has the document's name
  std::string part_;      // the dot name it has for now, if any
  std::string name_;      // the document's name, as the system spells it
};

// For a program that ends at once (a second Ctrl-C): removes the files of the batches still on
// their way, cutting their writes short. Only Windows has them under a name of their own
// before they are whole; elsewhere this does nothing, and may be called from a signal handler.
void RemoveUnfinishedFiles();

}  // namespace halyard
