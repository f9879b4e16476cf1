#pragma once
// The standard error report: an error that ends a handler is shown with its own message, under
// the application title, and the program goes on.

#include <exception>
#include <string_view>

class QWidget;

namespace halyard {

class Dialogs;

// `message` is Windows-1253 bytes, as the program's errors carry them.
void ShowErrorReport(Dialogs& dialogs, QWidget* owner, std::string_view message);

// Runs `action`; an error escaping it is shown by the standard error report. An error that is
// not a std::exception is reported with an empty message.
template <typename Action>
void WithErrorReport(Dialogs& dialogs, QWidget* owner, Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    ShowErrorReport(dialogs, owner, error.what());
  } catch (...) {
    ShowErrorReport(dialogs, owner, {});
  }
}

}  // namespace halyard
