#pragma once

#include <cstddef>

#include "support/outcome.h"

namespace halyard {

// What a channel made of one batch: done with the bytes it handed on, or failed with the
// message to show the tester.
struct [[nodiscard]] Delivery : Outcome {
  using Outcome::Outcome;
  Delivery() = default;
  explicit Delivery(std::size_t handedOn) : bytes(handedOn) {}

  std::size_t bytes = 0;  // bytes handed on; 0 when failed
};

}  // namespace halyard
