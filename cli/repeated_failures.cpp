/*
 * Folds a row of like failures into one line: Failed compares each message, its target masked,
 * with the row's reason, then either counts the batch or closes the row and tells the message in
 * full.
 */
#include "repeated_failures.h"

namespace halyard::cli {
namespace {

// The message with every mention of its batch's target taken out.
std::string WithoutTarget(std::string message, std::string_view target) {
  // An empty target would be found at every position, and the loop would not end.
  if (target.empty()) return message;
  for (std::size_t at = message.find(target); at != std::string::npos;
       at = message.find(target, at + 1))
    message.replace(at, target.size(), "\x01");
  return message;
}

}  // namespace

void RepeatedFailures::Failed(std::int64_t batch, std::string_view target,
                              const std::string& message) {
  std::string reason = WithoutTarget(message, target);
  const bool sameRow = lastBatch_ != 0 && batch == lastBatch_ + 1 && reason == rowReason_;
  lastBatch_ = batch;
  if (sameRow) {
    ++more_;
    return;
  }
  RowOver();
  // RowOver has just zeroed lastBatch_; without setting it again the next batch could not join
  // this row.
  lastBatch_ = batch;
  rowReason_ = std::move(reason);
  if (!first_) first_ = message;
  tell_(message);
}

void RepeatedFailures::RowOver() {
  if (more_ > 0)
    tell_("... and " + std::to_string(more_) + (more_ == 1 ? " more batch" : " more batches") +
          " failed the same way");
  more_ = 0;
  lastBatch_ = 0;
}

}  // namespace halyard::cli
