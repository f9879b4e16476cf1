#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace halyard {

// What a channel made of one batch. A failed delivery carries the message to show the tester.
struct Delivery {
  bool ok = true;
  std::string message;
  std::size_t bytes = 0;  // bytes handed on

  static Delivery Failed(std::string text) { return {false, std::move(text), 0}; }
};

}  // namespace halyard
