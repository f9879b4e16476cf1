#include "platform/guard/instance_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "forked_child.h"

namespace halyard {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;

using test::kNobody;

// Each case gets a runtime folder of its own, so cases and parallel test runs never meet.
class InstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/halyard-guard-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    runtime_ = pattern;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) oldRuntime_ = old;
    hadRuntime_ = old != nullptr;
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    if (hadRuntime_)
      ::setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime_);
  }

  static std::unique_ptr<ChildProcess> Start(const std::string& name = kInstanceName,
                                             int user = -1) {
    return std::make_unique<ChildProcess>(std::vector<std::string>{HALYARD_GUARD_PROBE, name}, -1,
                                          user);
  }
  // A copy that tells its state and ends at once.
  static std::string StateOfANewCopy() {
    ChildProcess copy({HALYARD_GUARD_PROBE, kInstanceName});
    return copy.ReadLine();
  }

  fs::path runtime_;
  std::string oldRuntime_;
  bool hadRuntime_ = false;
};

TEST_F(InstanceGuardTest, EveryRunningCopyHoldsThePresenceUntilTheLastEnds) {
  auto first = Start();
  EXPECT_EQ(first->ReadLine(), "first");
  auto second = Start();  // the tester answers OK: it goes on running
  EXPECT_EQ(second->ReadLine(), "running");
  auto third = Start();
  EXPECT_EQ(third->ReadLine(), "running");
  EXPECT_EQ(third->Finish(), 0);  // the tester answers Cancel

  EXPECT_EQ(first->Finish(), 0);
  EXPECT_EQ(StateOfANewCopy(), "running") << "the second copy still runs";
  EXPECT_EQ(second->Finish(), 0);
  EXPECT_EQ(StateOfANewCopy(), "first") << "all copies have ended";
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
  for (int round = 0; round < 200; ++round) {
    int start[2];
    ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
    ChildProcess a({HALYARD_GUARD_PROBE, kInstanceName, "--wait-start"}, start[0]);
    ChildProcess b({HALYARD_GUARD_PROBE, kInstanceName, "--wait-start"}, start[0]);
    ::close(start[0]);
    ::close(start[1]);  // both go
    const std::string sa = a.ReadLine(), sb = b.ReadLine();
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
  EXPECT_EQ(second->ErrorCode(), static_cast<std::uint32_t>(EEXIST));
  first.reset();
  second.reset();
  EXPECT_EQ(InstanceGuard::Acquire(kInstanceName)->GetState(), InstanceGuard::State::kFirst);
}

TEST_F(InstanceGuardTest, APresenceThatCannotBeCreatedFailsWithTheSystemsCode) {
  const std::string presence = InstancePresencePath(kInstanceName);
  for (const std::string& blocked : {presence, presence + ".gate"}) {
    fs::remove(blocked);  // left by the round before
    ASSERT_EQ(::mkdir(blocked.c_str(), 0700), 0);
    auto guard = InstanceGuard::Acquire(kInstanceName);
    EXPECT_EQ(guard->GetState(), InstanceGuard::State::kFailed) << blocked;
    EXPECT_EQ(guard->ErrorCode(), static_cast<std::uint32_t>(EISDIR)) << blocked;
    ::rmdir(blocked.c_str());
  }
  EXPECT_EQ(Start()->ReadLine(), "first");
}

TEST_F(InstanceGuardTest, LivesInTheUsersRuntimeFolderElseUnderAPerUserNameInTmp) {
  EXPECT_EQ(InstancePresencePath(kInstanceName), (runtime_ / "halyard-Local%5CiHalyard").string());
  const std::string inTmp = "/tmp/halyard-" + std::to_string(::geteuid()) + "-Local%5CiHalyard";
  for (const char* unusable : {"", "relative/folder", "/nonexistent/folder"}) {
    ::setenv("XDG_RUNTIME_DIR", unusable, 1);
    EXPECT_EQ(InstancePresencePath(kInstanceName), inTmp) << "XDG_RUNTIME_DIR=" << unusable;
  }
}

TEST_F(InstanceGuardTest, CopiesOfDifferentUsersNeverSeeEachOther) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting a copy as another user needs root";
  // The other user cannot use this runtime folder and falls back to /tmp under its own name.
  const std::string name = "Local\\iHalyardTest" + std::to_string(::getpid());
  auto mine = Start(name);
  ASSERT_EQ(mine->ReadLine(), "first");
  auto theirs = Start(name, kNobody);
  EXPECT_EQ(theirs->ReadLine(), "first");
  auto theirSecond = Start(name, kNobody);
  EXPECT_EQ(theirSecond->ReadLine(), "running");
  theirSecond->Finish();
  theirs->Finish();
  const std::string theirPresence =
      "/tmp/halyard-65534-Local%5CiHalyardTest" + std::to_string(::getpid());
  fs::remove(theirPresence);
  fs::remove(theirPresence + ".gate");
}

}  // namespace
}  // namespace halyard
