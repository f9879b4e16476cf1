#include "output/document_file.h"

#include <atomic>
#include <cerrno>

#include "output/folder_files.h"
#include "support/errors.h"

namespace halyard {
namespace {

namespace files = folder_files;

constexpr int kNameAttempts = 100;

// The names of the batches' own files: a dot name ending in ".part", unique in this process,
// and with the process id, among the processes writing into one folder.
std::atomic<unsigned> partNumber{0};

std::string PartName() {
  return ".halyard-" + std::to_string(files::ProcessId()) + "-" + std::to_string(++partNumber) +
         ".part";
}

// A new file of a name no other has; a name left by an earlier process of the same id is
// passed over.
FileDescriptor CreatePart(const FolderRef& folder, std::string& part) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    part = PartName();
    FileDescriptor file = files::CreateNamed(folder, part);
    if (file) files::Unfinished(folder, part, file.Get());
    if (file || errno != EEXIST) return file;
  }
  return {};
}

}  // namespace

void BatchWriter::Restart(FileDescriptor file) {
  file_ = std::move(file);
  bytes_ = 0;
  failedStep_.clear();
  reason_.clear();
  joiner_ = BatchJoiner();
}

void BatchWriter::Write(std::span<const std::string_view> pieces) {
  if (Failed()) return;
  if (!WriteAll(file_.Get(), pieces)) {
    const int error = errno;
    Fail("Error writing",
         SystemErrorText(error) + (error == EPIPE ? " (the reader went away)" : ""));
    return;
  }
  for (std::string_view piece : pieces) bytes_ += piece.size();
}

void BatchWriter::Fail(std::string_view step, std::string reason) {
  if (Failed()) return;
  failedStep_ = step;
  reason_ = std::move(reason);
}

Delivery BatchWriter::FailureAt(const std::string& target) const {
  return Failure{failedStep_ + " \"" + target + "\": " + reason_};
}

DocumentFolder::DocumentFolder(std::string claimedPrefix, int claimed)
    : claimedPrefix_(std::move(claimedPrefix)), claimed_(claimed) {}

std::shared_ptr<const FolderRef> DocumentFolder::Follow(const std::string& prefix) {
  if (ref_ && prefix == prefix_ && files::Opened(*ref_)) return ref_;
  ref_ = files::Open(prefix, claimed_ >= 0 && prefix == claimedPrefix_ ? claimed_ : -1);
  prefix_ = prefix;
  return ref_;
}

void DocumentFile::Create(std::shared_ptr<const FolderRef> folder) {
  Abandon();
  folder_ = std::move(folder);
  FileDescriptor file;
  bool unsupported = false;
  if (files::Opened(*folder_)) {
    file = files::CreateUnnamed(*folder_, unsupported);
    unnamed_ = static_cast<bool>(file);
    if (unsupported) file = CreatePart(*folder_, part_);
  }
  if (!file) {
    std::string reason = files::CreateError(*folder_, errno);
    part_.clear();
    writer_.Restart({});
    writer_.Fail("Cannot create file", std::move(reason));
    return;
  }
  writer_.Restart(std::move(file));
}

// No flush to the disk: the new name makes the document appear whole to every reader, which
// is what a reader can see; waiting for the disk as well would cost about a millisecond a
// document.
Delivery DocumentFile::Finish(std::string_view name, const std::string& target) {
  Ready(name);
  TakeName();
  return Close(target);
}

void DocumentFile::Ready(std::string_view name) {
  named_ = false;
  name_ = files::SystemName(name);
  if (writer_.Failed() || unnamed_) return;
  if (!writer_.File().Close()) writer_.Fail("Error closing", SystemErrorText(errno));
  files::Unfinished(*folder_, part_, -1);
}

// An unnamed file takes the document's name at once when the name is free; otherwise it is
// named as a part first and renamed over what has the name (a file, a link), still open.
void DocumentFile::TakeName() {
  if (writer_.Failed()) return;
  if (unnamed_) {
    const int fd = writer_.File().Get();
    named_ = files::NameUnnamed(fd, *folder_, name_);
    if (named_) return;
    if (errno == EEXIST) {
      bool partNamed = false;
      for (int attempt = 0; attempt < kNameAttempts && !partNamed; ++attempt) {
        part_ = PartName();
        partNamed = files::NameUnnamed(fd, *folder_, part_);
        if (!partNamed && errno != EEXIST) break;
      }
      if (!partNamed) part_.clear();
    }
    if (part_.empty()) {
      writer_.Fail("Cannot create file", SystemErrorText(errno));
      return;
    }
  }
  const Outcome replaced = files::ReplaceWith(*folder_, part_, name_);
  if (!replaced.Ok()) {
    writer_.Fail("Cannot create file", replaced.Message());
    return;
  }
  named_ = true;
  files::Finished(*folder_, part_);
  part_.clear();
}

Delivery DocumentFile::Close(const std::string& target) {
  if (!writer_.Failed() && !writer_.File().Close()) {
    writer_.Fail("Error closing", SystemErrorText(errno));
    if (named_) files::RemoveFile(*folder_, name_);
  }
  if (writer_.Failed()) {
    Abandon();
    return writer_.FailureAt(target);
  }
  unnamed_ = false;
  named_ = false;
  return Delivery(writer_.Bytes());
}

void DocumentFile::Abandon() {
  const int error = errno;
  writer_.File().Close();
  named_ = false;
  if (!part_.empty()) {
    files::RemoveFile(*folder_, part_);
    files::Finished(*folder_, part_);
  }
  part_.clear();
  unnamed_ = false;
  errno = error;
}

}  // namespace halyard
