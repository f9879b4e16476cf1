#pragma once
// The presence of a running copy of the program, shared by every copy of the same user for as
// long as it holds its guard. Acquiring it tells whether another copy already holds it.
//
// Here it is a file in the user's runtime folder ($XDG_RUNTIME_DIR; else the folder "halyard"
// in the user's cache folder, else halyard-<uid> in $TMPDIR or /tmp, either only while it is
// this user's alone) on which every holder keeps a shared lock. A gate lock beside it lets one
// copy at a time decide: a copy is first exactly when it can lock the presence exclusively, and
// only then turns that into a shared lock. The kernel drops the locks of a copy that ends in any
// way, so nothing is left to warn the next start; the files themselves stay, and are never
// removed, so every copy always meets the same ones.
//
// On Windows it is the named mutex itself (CreateMutexA, not initially owned), whose handle every
// copy keeps; the system removes the mutex when the last handle goes, a crashed copy's too.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "support/outcome.h"

namespace halyard {

inline constexpr const char* kInstanceName = "Local\\iHalyard";
inline constexpr const char* kAlreadyRunningQuestion =
    "Program already running (at least one instance)! Start a new instance?";
inline constexpr const char* kGuardFailureText = "CreateMutex failure, error ";

class InstanceGuard {
 public:
  enum class State { kFirst, kAlreadyRunning, kFailed };

  // Never null. kAlreadyRunning holds the presence too, as a second holder.
  static std::unique_ptr<InstanceGuard> Acquire(const std::string& name);

  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;
  ~InstanceGuard();  // releases

  State GetState() const { return state_; }
  // 0 for kFirst, EEXIST for kAlreadyRunning, the errno of the failing call for kFailed; on
  // Windows 0, 183 (ERROR_ALREADY_EXISTS) and the failing call's GetLastError.
  std::uint32_t ErrorCode() const { return error_; }
  // For kFailed, what failed where and why ("/tmp/halyard-1000: not a folder of this user's
  // alone: it belongs to user 1001"); empty where the code says all the system tells (Windows).
  const std::string& Reason() const { return reason_; }

 private:
  InstanceGuard(State state, std::uint32_t error, std::intptr_t held, std::string reason = {})
      : state_(state), error_(error), held_(held), reason_(std::move(reason)) {}

  State state_;
  std::uint32_t error_;
  std::intptr_t held_;  // the presence's descriptor (-1 for none), or the mutex handle (0 for none)
  std::string reason_;
};

#ifndef _WIN32
// The file that stands for the named presence of this user, its folder made when needed;
// failed, with errno set and the reason, when no folder for it can be had.
Result<std::string> InstancePresencePath(const std::string& name);
#endif

}  // namespace halyard
