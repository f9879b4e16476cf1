#pragma once
// The seam between the run and a channel: a batch handed over document by document, so that
// what the run holds is one document, whatever the batch size.

#include <string>

#include "output/delivery.h"
#include "output/document.h"

namespace halyard {

// One channel's side of a batch. The run calls Begin, then Add for each document as it is
// composed, then Finish, whose delivery tells how the batch went. A channel that fails on the
// way takes the rest of the batch's documents without doing anything with them and reports
// the first failure from Finish. A batch that cannot be finished (its documents could not all
// be made, an error was raised on the way) is abandoned instead; Begin, and the sink's end,
// abandon whatever a batch left unfinished all the same.
class BatchSink {
 public:
  virtual ~BatchSink() = default;
  // `target` is the target text of the moment: the output folder, the port, the virtual
  // printer's address; a channel without one (the printer) ignores it.
  virtual void Begin(const std::string& target) = 0;
  // Takes what the sink keeps of `document` before it returns: the run composes the next
  // document into the same one.
  virtual void Add(const cPRDOC& document) = 0;
  virtual Delivery Finish() = 0;
  // Drops the batch under way without delivering anything of it: no document file appears, a
  // print job is not printed.
  virtual void Abandon() = 0;
};

// Hands a whole batch to `sink` in one go, for a caller that has it whole.
inline Delivery SendBatch(BatchSink& sink, const std::string& target, const Batch& batch) {
  sink.Begin(target);
  for (const cPRDOC& document : batch) sink.Add(document);
  return sink.Finish();
}

}  // namespace halyard
