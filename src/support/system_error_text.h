#pragma once

#include <string>

namespace halyard {

// The system's own explanation of an errno value, as Windows-1253 text for a message box.
std::string SystemErrorText(int error);

}  // namespace halyard
