// The guard across real processes, one scenario on every platform: copies of the program started
// one after another, at one instant, ended by a crash, and two guards in one process.
#include "platform/guard/instance_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "guard_fixture.h"

namespace halyard::test {
namespace {

TEST_F(InstanceGuardTest, EveryRunningCopyHoldsThePresenceUntilTheLastEnds) {
  auto first = Start();
  EXPECT_EQ(first->ReadLine(), "first");
  auto second = Start();  // the tester answers OK: it goes on running
  EXPECT_EQ(second->ReadLine(), "running");
  auto third = Start();
  EXPECT_EQ(third->ReadLine(), "running");
  EXPECT_EQ(third->Finish(), 0);  // the tester answers Cancel

  EXPECT_EQ(InstanceGuard::Acquire(kInstanceName)->ErrorCode(), kAlreadyRunningCode)
      << "the other copies' presence, seen from here";

  EXPECT_EQ(first->Finish(), 0);
  EXPECT_EQ(StateOfANewCopy(), "running") << "the second copy still runs";
  EXPECT_EQ(second->Finish(), 0);
  EXPECT_EQ(StateOfANewCopy(), "first") << "all copies have ended";
  EXPECT_EQ(InstanceGuard::Acquire(kInstanceName)->ErrorCode(), 0u);
}

TEST_F(InstanceGuardTest, ACrashedCopyLeavesNothingThatWarnsTheNextStart) {
  auto first = Start();
  ASSERT_EQ(first->ReadLine(), "first");
  auto second = Start();
  ASSERT_EQ(second->ReadLine(), "running");
  first->Kill();
  EXPECT_EQ(StateOfANewCopy(), "running");
  second->Kill();
  EXPECT_EQ(StateOfANewCopy(), "first");
}

TEST_F(InstanceGuardTest, OfTwoCopiesStartedAtTheSameInstantExactlyOneIsFirst) {
#ifdef _WIN32
  constexpr int kRounds = 20;  // starting a process takes long there
#else
  constexpr int kRounds = 200;
#endif
  for (int round = 0; round < kRounds; ++round) {
    StartSignal start;
    ASSERT_TRUE(start.Ready());
    const auto a = start.StartWaitingCopy();
    const auto b = start.StartWaitingCopy();
    start.Give();  // both go
    const std::string sa = a->ReadLine(), sb = b->ReadLine();
    ASSERT_TRUE((sa == "first" && sb == "running") || (sa == "running" && sb == "first"))
        << "round " << round << ": " << sa << ", " << sb;
  }
}

TEST_F(InstanceGuardTest, CopiesInOneProcessSeeEachOther) {
  auto first = InstanceGuard::Acquire(kInstanceName);
  EXPECT_EQ(first->GetState(), InstanceGuard::State::kFirst);
  EXPECT_EQ(first->ErrorCode(), 0u);
  auto second = InstanceGuard::Acquire(kInstanceName);
  EXPECT_EQ(second->GetState(), InstanceGuard::State::kAlreadyRunning);
  EXPECT_EQ(second->ErrorCode(), kAlreadyRunningCode);
  first.reset();
  second.reset();
  const auto again = InstanceGuard::Acquire(kInstanceName);
  EXPECT_EQ(again->GetState(), InstanceGuard::State::kFirst) << "let go with the last holder";
  EXPECT_EQ(again->ErrorCode(), 0u);
}

}  // namespace
}  // namespace halyard::test
