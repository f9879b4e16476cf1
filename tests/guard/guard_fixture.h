#pragma once
// What the guard's cases share: copies of the program as far as the guard goes (guard_probe),
// each a process of its own, and the signal that lets many copies start at one instant.

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/environment.h"
#include "common/scratch_folder.h"
#include "platform/guard/instance_guard.h"

namespace halyard::test {

// The code of a guard that finds another holder.
#ifdef _WIN32
inline constexpr std::uint32_t kAlreadyRunningCode = ERROR_ALREADY_EXISTS;
#else
inline constexpr std::uint32_t kAlreadyRunningCode = EEXIST;
#endif

class InstanceGuardTest : public testing::Test {
 protected:
  // A copy holding the guard `name` until it is finished, started from `program` as `user`.
  static std::unique_ptr<ChildProcess> Start(const std::string& name = kInstanceName, int user = -1,
                                             const std::string& program = HALYARD_GUARD_PROBE) {
    return std::make_unique<ChildProcess>(std::vector<std::string>{program, name}, -1, user);
  }
  // A copy that tells its state and ends at once.
  static std::string StateOfANewCopy() {
    ChildProcess copy({HALYARD_GUARD_PROBE, kInstanceName});
    return copy.ReadLine();
  }

#ifndef _WIN32
  // Each case gets a runtime folder of its own, so cases and parallel test runs never meet;
  // closed to others, as a runtime folder must be, whatever the umask.
  ScratchFolder runtime_{"guard"};
  bool closed_ = ::chmod(runtime_.Path().c_str(), 0700) == 0;
  ScopedEnv runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Text()};
#endif
};

// Lets copies that wait for it (guard_probe --wait-start) go all at one instant: on Windows a
// manual-reset event named by HALYARD_GUARD_START, elsewhere the end of a pipe the copies hold
// as their descriptor 3.
class StartSignal {
 public:
#ifdef _WIN32
  StartSignal()
      // A name of each signal's own: a copy of an earlier round may still hold that round's
      // event, already given, which the same name would open again.
      : name_("Local\\iHalyardTest-start-" + std::to_string(CurrentProcessId()) + "-" +
              std::to_string(++made_)),
        variable_("HALYARD_GUARD_START", name_),
        event_(CreateEventA(nullptr, TRUE, FALSE, name_.c_str())) {}
  ~StartSignal() {
    if (event_) CloseHandle(event_);
  }
  bool Ready() const {
    return event_ != nullptr;
  }
  std::unique_ptr<ChildProcess> StartWaitingCopy() const {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{HALYARD_GUARD_PROBE, kInstanceName, "--wait-start"});
  }
  void Give() {
    SetEvent(event_);
  }
#else
  StartSignal() {
    if (::pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
  }
  ~StartSignal() {
    Give();
  }
  bool Ready() const {
    return ends_[0] >= 0;
  }
  std::unique_ptr<ChildProcess> StartWaitingCopy() const {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{HALYARD_GUARD_PROBE, kInstanceName, "--wait-start"}, ends_[0]);
  }
  void Give() {
    for (int& end : ends_) {
      if (end >= 0) ::close(end);
      end = -1;
    }
  }
#endif
  StartSignal(const StartSignal&) = delete;
  StartSignal& operator=(const StartSignal&) = delete;

 private:
#ifdef _WIN32
  static inline int made_ = 0;
  std::string name_;
  ScopedEnv variable_;
  HANDLE event_;
#else
  int ends_[2];
#endif
};

}  // namespace halyard::test
