#pragma once
// How an operation at a seam ended: done, failed with the message to show, or cancelled.
//
// The failure rule. An operation that another part calls across a seam (a channel handing on a
// batch, the printer's preparation with its dialog, the loading of the spooler library) tells
// how it ended in its result and throws nothing for a failure it knows of:
//   - done, with its value, if it has one;
//   - failed, with the message the tester is shown, in the system's own words;
//   - cancelled, where it shows a dialog and the tester cancelled it: nothing is shown.
// The caller shows the message, then ends or goes on as its own part says. Whatever is raised
// on the way all the same (no memory, an error of the toolkit) the caller that meets it takes
// as the operation's failure, with the error's text as the message.
//
// Exceptions (HalyardError, support/errors.h) are kept for two kinds of error only: one that
// must end the whole handler and reach the window's standard error report (an empty folder
// text, a settings store that cannot be written when a run starts), and one whose caller is
// made to receive it (the settings store's reads and writes, the command line's argument
// errors). Every other failure travels in one of these results.

#include <concepts>
#include <optional>
#include <string>
#include <utility>

namespace halyard {

// A failed operation's message, in the system's own words; converts into any result.
struct Failure {
  std::string message;
};

// The tester cancelled the operation's dialog; converts into any result.
struct Cancellation {};
inline constexpr Cancellation kCancelled{};

// The result of an operation without a value.
class [[nodiscard]] Outcome {
 public:
  Outcome() = default;  // done
  Outcome(Failure failure) : state_(State::kFailed), message_(std::move(failure.message)) {}
  Outcome(Cancellation) : state_(State::kCancelledByTester) {}

  bool Ok() const { return state_ == State::kDone; }
  bool Failed() const { return state_ == State::kFailed; }
  bool Cancelled() const { return state_ == State::kCancelledByTester; }
  // What the tester is shown: empty unless the operation failed.
  const std::string& Message() const { return message_; }

 private:
  enum class State { kDone, kFailed, kCancelledByTester };
  State state_ = State::kDone;
  std::string message_;
};

// The result of an operation that gives a value when it is done.
template <typename T>
class [[nodiscard]] Result : public Outcome {
 public:
  template <std::convertible_to<T> U>
  Result(U&& value) : value_(std::forward<U>(value)) {}
  Result(Failure failure) : Outcome(std::move(failure)) {}
  Result(Cancellation cancellation) : Outcome(cancellation) {}
  // Passes on a step of the operation that failed or was cancelled; never one that is Ok().
  explicit Result(Outcome unfinished) : Outcome(std::move(unfinished)) {}

  // The value; only when Ok().
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
};

}  // namespace halyard
