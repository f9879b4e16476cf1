#pragma once
// The failed batches of a run as a tester reads them: of a row of batches that fail the same
// way one after the other, the first is told and the rest summed up in one line once the row
// ends. Every failure is still counted by the run and kept by its manifest.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace halyard::cli {

class RepeatedFailures {
 public:
  using Tell = std::function<void(const std::string& utf8)>;
  explicit RepeatedFailures(Tell tell) : tell_(std::move(tell)) {}

  // Batch `batch` failed with `message` (UTF-8), which may name its `target`. It fails the
  // same way as the batch before when that one failed too, with the same message once each
  // names its own target.
  void Failed(std::int64_t batch, std::string_view target, const std::string& message);
  // The row under way is over (a batch was delivered, the run ended): its sum told.
  void RowOver();

  // The message of the run's first failed batch.
  const std::optional<std::string>& First() const { return first_; }

 private:
  Tell tell_;
  std::optional<std::string> first_;
  std::string rowReason_;  // the message of the row's batches, their targets taken out
  std::int64_t lastBatch_ = 0;
  std::int64_t more_ = 0;  // the row's batches after its first
};

}  // namespace halyard::cli
