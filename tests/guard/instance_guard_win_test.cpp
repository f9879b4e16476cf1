// The guard as Windows gives it: the named mutex "Local\iHalyard" across real processes.
#include "platform/guard/instance_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/child_process.h"

namespace halyard {
namespace {

using test::ChildProcess;

std::unique_ptr<ChildProcess> Start(const std::string& name = kInstanceName) {
  return std::make_unique<ChildProcess>(std::vector<std::string>{HALYARD_GUARD_PROBE, name});
}

// A copy that tells its state and ends at once.
std::string StateOfANewCopy() {
  ChildProcess copy({HALYARD_GUARD_PROBE, kInstanceName});
  return copy.ReadLine();
}

TEST(InstanceGuardWin, EveryRunningCopyHoldsTheMutexUntilTheLastEnds) {
  auto first = Start();
  EXPECT_EQ(first->ReadLine(), "first");
  auto second = Start();  // the tester answers OK: it goes on running
  EXPECT_EQ(second->ReadLine(), "running");
  auto third = Start();
  EXPECT_EQ(third->ReadLine(), "running");
  EXPECT_EQ(third->Finish(), 0);  // the tester answers Cancel

  EXPECT_EQ(InstanceGuard::Acquire(kInstanceName)->ErrorCode(), 183u)
      << "the others' mutex, seen from here";

  EXPECT_EQ(first->Finish(), 0);
  EXPECT_EQ(StateOfANewCopy(), "running") << "the second copy still runs";
  EXPECT_EQ(second->Finish(), 0);
  EXPECT_EQ(StateOfANewCopy(), "first") << "all copies have ended";
  EXPECT_EQ(InstanceGuard::Acquire(kInstanceName)->ErrorCode(), 0u);
}

TEST(InstanceGuardWin, ErrorCodesAreThoseOfCreateMutex) {
  auto first = InstanceGuard::Acquire(kInstanceName);
  EXPECT_EQ(first->GetState(), InstanceGuard::State::kFirst);
  EXPECT_EQ(first->ErrorCode(), 0u);
  auto second = InstanceGuard::Acquire(kInstanceName);
  EXPECT_EQ(second->GetState(), InstanceGuard::State::kAlreadyRunning);
  EXPECT_EQ(second->ErrorCode(), 183u);
  first.reset();
  second.reset();
  EXPECT_EQ(InstanceGuard::Acquire(kInstanceName)->ErrorCode(), 0u)
      << "closed with the last handle";

  // A name that another kind of object holds cannot be had as a mutex.
  const std::string taken = "Local\\iHalyardTest-event-" + std::to_string(GetCurrentProcessId());
  const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, taken.c_str());
  ASSERT_NE(event, nullptr);
  auto failed = InstanceGuard::Acquire(taken);
  EXPECT_EQ(failed->GetState(), InstanceGuard::State::kFailed);
  EXPECT_EQ(failed->ErrorCode(), static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
  CloseHandle(event);
}

TEST(InstanceGuardWin, ACrashedCopyLeavesNothingThatWarnsTheNextStart) {
  auto first = Start();
  ASSERT_EQ(first->ReadLine(), "first");
  auto second = Start();
  ASSERT_EQ(second->ReadLine(), "running");
  first->Kill();
  EXPECT_EQ(StateOfANewCopy(), "running");
  second->Kill();
  EXPECT_EQ(StateOfANewCopy(), "first");
}

TEST(InstanceGuardWin, OfTwoCopiesStartedAtTheSameInstantExactlyOneIsFirst) {
  const std::string name = "Local\\iHalyardTest-start-" + std::to_string(GetCurrentProcessId());
  _putenv_s("HALYARD_GUARD_START", name.c_str());
  for (int round = 0; round < 20; ++round) {
    const HANDLE start = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(start, nullptr);
    ChildProcess a({HALYARD_GUARD_PROBE, kInstanceName, "--wait-start"});
    ChildProcess b({HALYARD_GUARD_PROBE, kInstanceName, "--wait-start"});
    SetEvent(start);  // both go
    const std::string sa = a.ReadLine(), sb = b.ReadLine();
    CloseHandle(start);
    ASSERT_TRUE((sa == "first" && sb == "running") || (sa == "running" && sb == "first"))
        << "round " << round << ": " << sa << ", " << sb;
  }
}

}  // namespace
}  // namespace halyard
