#pragma once

#include <stdexcept>

namespace halyard {

// An error that ends the operation it meets and is shown to the tester with its message.
class HalyardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace halyard
