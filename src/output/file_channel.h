#pragma once
// The file channel: a batch into one document file (an ASCII or a SAP file) or onto a printer
// port. Every step is checked; nothing counts as written that the system did not take whole,
// and each failure names the target and gives the system's own explanation.

#ifndef _WIN32
#include <signal.h>
#endif

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/batch_sink.h"
#include "output/document_file.h"
#include "output/file_writers.h"

namespace halyard {

// ASCII or SAP files, each batch into a file of its own that appears whole or not at all (see
// DocumentFile), made in the folder whose text begins the batch's name. A batch's documents are
// held and go to its file in one write, up to a limit: a batch larger than that is written as
// its documents come.
//
// With one writer the batch's file is made, written and named by Finish, which tells its
// delivery. With several, Send hands the finished batch to the writers, which write a few
// batches' files at once while one thread names them in the order of their batches, and
// Collect tells the deliveries in that order.
class DocumentFileSink final : public BatchSink {
 public:
  // `folder` follows the folders of the batches; `jobs` is the number of batch files written
  // at once.
  explicit DocumentFileSink(bool sapHeader, DocumentFolder folder = {}, int jobs = 1);
  ~DocumentFileSink() override { Abandon(); }
  DocumentFileSink(const DocumentFileSink&) = delete;
  DocumentFileSink& operator=(const DocumentFileSink&) = delete;

  // `folderPrefix` is what the names of the batch's files begin with: the output folder's text
  // and the separator that joins a name to it. The SAP header comes first in a SAP file.
  void Begin(const std::string& folderPrefix) override;
  void Add(const cPRDOC& document) override;
  // The document's name: the folder prefix given to Begin and a file name, formed once the
  // documents are made (a SAP name is drawn after them).
  void Name(std::string target) { target_ = std::move(target); }
  // Gives the batch's file its name; with several writers it waits for this batch and every
  // one sent before it, whose deliveries are not told.
  Delivery Finish() override;
  // Drops the batch under way: its file, if one is made, is closed and removed.
  void Abandon() override;

  // Whether batches go to writers of their own, through Send and Collect.
  bool Background() const { return writers_ != nullptr; }
  // Hands the batch to the writers.
  void Send();
  // The delivery of the earliest batch sent and not collected yet; with `wait` it waits for it,
  // else it gives nothing while that batch is on its way. Nothing when all were collected.
  std::optional<Delivery> Collect(bool wait) { return writers_->Collect(wait); }

 private:
  // The file's name in its folder: the name given, less the folder prefix.
  std::string_view FileName() const;

  bool sapHeader_;
  DocumentFolder folder_;
  std::string prefix_, target_;
  BatchJoiner joiner_;
  std::unique_ptr<FileJob> job_;  // the batch under way
  std::string spare_;             // with one writer, the room of the last batch's bytes
  std::unique_ptr<FileWriters> writers_;
};

// A printer port, a device that must exist: opened for writing, never created (a port name that
// does not exist is "No such port"), written like a file, closed at the end of the batch. A port
// that is a pipe whose reader goes away fails its batch ("Broken pipe (the reader went away)");
// it never ends the program by SIGPIPE.
class PortSink final : public BatchSink {
 public:
  void Begin(const std::string& port) override;
  void Add(const cPRDOC& document) override;
  Delivery Finish() override;
  void Abandon() override { writer_.Restart({}); }

 private:
  // While it lives, SIGPIPE is held back on this thread, and one a write raises is taken before
  // it is let through again: the write fails with EPIPE instead.
  class PipeSignalHeld {
   public:
#ifdef _WIN32
    PipeSignalHeld() {}  // no such signal
#else
    PipeSignalHeld();
    ~PipeSignalHeld();

   private:
    sigset_t before_;
    bool pendingBefore_ = false;
#endif
  };

  BatchWriter writer_;
  std::string port_;
};

}  // namespace halyard
