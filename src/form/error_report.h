#pragma once
// The standard error report: an error that ends a handler is shown with its own message, under
// the application title, and the program goes on.

#include <exception>
#include <string_view>

#include "platform/dialogs/dialogs.h"

namespace halyard {

// `message` is Windows-1253 bytes, as the program's errors carry them.
void ShowErrorReport(Dialogs& dialogs, std::string_view message);

// Runs `action`; an error escaping it is shown by the standard error report. An error that is
// not a std::exception is reported with an empty message.
template <typename Action>
void WithErrorReport(Dialogs& dialogs, Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    ShowErrorReport(dialogs, error.what());
  } catch (...) {
    ShowErrorReport(dialogs, {});
  }
}

}  // namespace halyard
