#pragma once

#include <cstddef>
#include <string>

#include "support/outcome.h"

namespace halyard {

// What a channel made of one batch: done with the bytes it handed on, or failed with the
// message to show the tester.
struct [[nodiscard]] Delivery : Outcome {
  using Outcome::Outcome;
  Delivery() = default;
  explicit Delivery(std::size_t handedOn) : bytes(handedOn) {}

  // Bytes handed on: all of them when done; when failed, those the receiver took before (a
  // port) or was handed (the spooler that refused them), 0 for a file that is not there.
  std::size_t bytes = 0;
  // What the receiver answered, when it answers (the spooler's reply), and where it says it
  // put the batch (Windows-1253); empty when it does not say.
  std::string answer, placed;
  // What the tester should know of a batch delivered otherwise than asked (pages printed
  // without the logo); empty for nothing.
  std::string note;
};

}  // namespace halyard
