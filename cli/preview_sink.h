#pragma once
// The documents of a run on standard output instead of their channel: the bytes a batch file
// would hold (--target -), or the text for reading (--show).

#include <cstdio>
#include <string>

#include "output/batch_sink.h"

namespace halyard::cli {

class PreviewSink final : public BatchSink {
 public:
  // With `reading`, the documents as UTF-8 with line feeds alone, a rule between two of them;
  // else each batch exactly as its file would hold it, the batches one after the other.
  PreviewSink(std::FILE* out, bool reading);

  void Begin(const std::string& target) override;
  void Add(const cPRDOC& document) override;
  Delivery Finish() override;
  void Abandon() override;

  // Whether the reader of the output went away (a pipe closed early): nothing more can reach it.
  bool ReaderGone() const { return readerGone_; }

 private:
  void Write(std::string_view bytes);
  // Ends the line shown last, unless it is ended.
  void EndLine();

  std::FILE* out_;
  bool reading_;
  BatchJoiner joiner_;
  bool documentShown_ = false;  // a document was shown already: the next follows a rule
  bool endsLine_ = true;        // what was shown last ends with a line feed
  std::size_t bytes_ = 0;
  int error_ = 0;  // the first write's errno that failed in this batch
  bool readerGone_ = false;
};

}  // namespace halyard::cli
