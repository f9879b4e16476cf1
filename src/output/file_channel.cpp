#include "output/file_channel.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <pthread.h>
#include <signal.h>
#endif

#include "support/errors.h"
#include "support/native_path.h"

namespace halyard {
namespace {

#ifdef _WIN32
// A port is opened as it is, never created.
constexpr int kPortFlags = _O_WRONLY | _O_TRUNC | _O_BINARY;
#else
constexpr int kPortFlags = O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC;
#endif

// The most bytes of one batch held for one write; a larger batch is written as it comes. With a
// few batches on their way for each writer, the memory they hold stays a few megabytes.
constexpr std::size_t kHeldBytes = std::size_t{1} << 20;

}  // namespace

DocumentFileSink::DocumentFileSink(bool sapHeader, DocumentFolder folder, int jobs)
    : sapHeader_(sapHeader), folder_(std::move(folder)) {
  if (jobs > 1) {
    writers_ = std::make_unique<FileWriters>(jobs);
    if (writers_->Threads() == 0) writers_.reset();  // no thread to be had: one writer, this one
  }
}

void DocumentFileSink::Begin(const std::string& folderPrefix) {
  Abandon();
  target_.clear();
  prefix_ = folderPrefix;
  joiner_ = BatchJoiner();
  job_ = std::make_unique<FileJob>();
  job_->folder = folder_.Follow(folderPrefix);
  if (!writers_) job_->bytes = std::move(spare_);
  job_->bytes.clear();
  if (sapHeader_) job_->bytes = kSapHeader;
}

// The documents are gathered, so that a batch goes to its file in one write. A batch larger
// than what is held is written as it comes, what is held at a time in one write, and a
// document larger than that from its own strings.
void DocumentFileSink::Add(const cPRDOC& document) {
  const std::span<const std::string_view> pieces = joiner_.Pieces(document);
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string& held = job_->bytes;
  if (held.size() + size > kHeldBytes) {
    job_->Make();
    if (size > kHeldBytes) {
      job_->file.Writer().Write(pieces);
      return;
    }
  }
  for (std::string_view piece : pieces) held += piece;
}

Delivery DocumentFileSink::Finish() {
  if (writers_) {
    Send();
    Delivery last;
    while (std::optional<Delivery> delivery = Collect(true)) last = std::move(*delivery);
    return last;
  }
  job_->Make();
  const Delivery delivery =
      job_->delivery.Failed() ? std::move(job_->delivery) : job_->file.Finish(FileName(), target_);
  spare_ = std::move(job_->bytes);
  job_.reset();
  return delivery;
}

void DocumentFileSink::Send() {
  job_->target = target_;
  job_->name = FileName();
  if (job_->made) {
    job_->Make();  // what is held still
    if (!job_->delivery.Failed()) job_->file.Ready(job_->name);
  }
  writers_->Send(std::move(job_));
}

std::string_view DocumentFileSink::FileName() const {
  return std::string_view(target_).substr(std::min(prefix_.size(), target_.size()));
}

void DocumentFileSink::Abandon() {
  job_.reset();
}

#ifndef _WIN32
PortSink::PipeSignalHeld::PipeSignalHeld() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t pending;
  pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe, &before_);
}

PortSink::PipeSignalHeld::~PipeSignalHeld() {
  // The SIGPIPE a write raised on this thread is taken, unless one was waiting before.
  if (!pendingBefore_) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec now{};
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {}
  }
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}
#endif

void PortSink::Add(const cPRDOC& document) {
  const PipeSignalHeld held;
  writer_.Add(document);
}

void PortSink::Begin(const std::string& port) {
  port_ = port;
  FileDescriptor file = OpenFile(NativePath(port), kPortFlags);
  const int error = errno;
  writer_.Restart(std::move(file));
  if (!writer_.File()) {
    writer_.Fail(error == ENOENT ? "No such port" : "Cannot open port", SystemErrorText(error));
  }
}

Delivery PortSink::Finish() {
  FileDescriptor& file = writer_.File();
  if (file && !file.Close() && !writer_.Failed()) {
    writer_.Fail("Error closing", SystemErrorText(errno));
  }
  if (writer_.Failed()) {
    Delivery failed = writer_.FailureAt(port_);
    failed.bytes = writer_.Bytes();  // the port took them before it failed
    return failed;
  }
  return Delivery(writer_.Bytes());
}

}  // namespace halyard
