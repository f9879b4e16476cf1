// The guard as this platform gives it: a presence file in the user's runtime folder, its
// failures, and the users apart.
#include "platform/guard/instance_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/child_process.h"
#include "common/forked_child.h"
#include "common/scratch_folder.h"
#include "guard_fixture.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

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
  EXPECT_EQ(InstancePresencePath(kInstanceName),
            (runtime_.Path() / "halyard-Local%5CiHalyard").string());
  const std::string inTmp = "/tmp/halyard-" + std::to_string(::geteuid()) + "-Local%5CiHalyard";
  for (const char* unusable : {"", "relative/folder", "/nonexistent/folder"}) {
    SetEnv("XDG_RUNTIME_DIR", unusable);
    EXPECT_EQ(InstancePresencePath(kInstanceName), inTmp) << "XDG_RUNTIME_DIR=" << unusable;
  }
}

TEST_F(InstanceGuardTest, CopiesOfDifferentUsersNeverSeeEachOther) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting a copy as another user needs root";
  // The other user runs a copy of the probe from a folder open to every user: the build's own
  // folder may be closed to it, as in a checkout under root's home.
  const ScratchFolder open("guard-probe");
  const fs::path probe = open.Path() / "guard_probe";
  constexpr fs::perms kOpenToAll = fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec;
  fs::copy_file(HALYARD_GUARD_PROBE, probe);
  fs::permissions(probe, kOpenToAll);
  fs::permissions(open.Path(), kOpenToAll);
  {
    ChildProcess check({probe.string()}, -1, kNobody);  // without a name: ends with 2 at once
    const int code = check.Finish();
    if (code != 2) {
      GTEST_SKIP() << "user " << kNobody << " cannot run " << probe << " (exit code " << code
                   << "): the temporary folder " << fs::temp_directory_path()
                   << " is closed to it or allows no programs";
    }
  }

  // The other user cannot use this runtime folder and falls back to /tmp under its own name.
  const std::string name = "Local\\iHalyardTest" + std::to_string(::getpid());
  auto mine = Start(name);
  ASSERT_EQ(mine->ReadLine(), "first");
  auto theirs = Start(name, kNobody, probe.string());
  EXPECT_EQ(theirs->ReadLine(), "first");
  auto theirSecond = Start(name, kNobody, probe.string());
  EXPECT_EQ(theirSecond->ReadLine(), "running");
  theirSecond->Finish();
  theirs->Finish();
  const std::string theirPresence =
      "/tmp/halyard-65534-Local%5CiHalyardTest" + std::to_string(::getpid());
  fs::remove(theirPresence);
  fs::remove(theirPresence + ".gate");
}

}  // namespace
}  // namespace halyard::test
