#pragma once
// Failures as the tester sees them: the error that ends an operation, and a system's error as
// the messages show it.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace halyard {

// An error that ends the operation it meets and is shown to the tester with its message.
class HalyardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A system error code as the failure messages show it: unsigned decimal.
std::string ErrorCodeText(std::uint32_t code);

// The system's own explanation of an errno value, as Windows-1253 text for a message box.
std::string SystemErrorText(int error);

}  // namespace halyard
