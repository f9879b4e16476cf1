// The guard as this platform gives it: a presence file in the user's runtime folder, its
// failures, and the users apart.
#include "platform/guard/instance_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "common/child_process.h"
#include "common/environment.h"
#include "common/forked_child.h"
#include "common/scratch_folder.h"
#include "guard_fixture.h"
#include "support/errors.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

TEST_F(InstanceGuardTest, APresenceThatCannotBeCreatedFailsWithTheSystemsCodeAndReason) {
  const std::string presence = *InstancePresencePath(kInstanceName);
  for (const std::string& blocked : {presence, presence + ".gate"}) {
    fs::remove(blocked);  // left by the round before
    ASSERT_EQ(::mkdir(blocked.c_str(), 0700), 0);
    auto guard = InstanceGuard::Acquire(kInstanceName);
    EXPECT_EQ(guard->GetState(), InstanceGuard::State::kFailed) << blocked;
    EXPECT_EQ(guard->ErrorCode(), static_cast<std::uint32_t>(EISDIR)) << blocked;
    EXPECT_EQ(guard->Reason(), blocked + ": " + SystemErrorText(EISDIR));
    ::rmdir(blocked.c_str());
  }
  EXPECT_EQ(Start()->ReadLine(), "first");
}

// Without the runtime folder the presence goes to the user's cache folder, and only without a
// home to the temporary folder; a folder the guard makes is the user's alone.
TEST_F(InstanceGuardTest, LivesInTheRuntimeFolderElseInTheCacheElseInAPrivateFolderInTmp) {
  const ScratchFolder place("guard-places");
  const fs::path home = place.Path() / "home";
  const fs::path cache = place.Path() / "cache";
  const fs::path tmp = place.Path() / "tmp";
  fs::create_directories(home);
  fs::create_directories(tmp);
  const std::string user = std::to_string(::geteuid());
  const std::string file = "halyard-Local%5CiHalyard";
  const ScopedEnv tmpVariable("TMPDIR", tmp.string());
  const struct {
    std::optional<std::string> runtime, cacheHome, homeVariable;
    fs::path folder;  // where the presence goes
  } cases[] = {
      {runtime_.Text(), cache.string(), home.string(), runtime_.Path()},
      {std::nullopt, cache.string(), home.string(), cache / "halyard"},
      {"relative/runtime", "relative/cache", home.string(), home / ".cache" / "halyard"},
      {"/nonexistent/runtime", std::nullopt, home.string(), home / ".cache" / "halyard"},
      // A home where no folder can be made (a file stands in its place).
      {std::nullopt, std::nullopt, "/dev/null/home", tmp / ("halyard-" + user)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    const ScopedEnv cacheHome("XDG_CACHE_HOME", c.cacheHome);
    const ScopedEnv homeVariable("HOME", c.homeVariable);
    const Result<std::string> presence = InstancePresencePath(kInstanceName);
    ASSERT_TRUE(presence.Ok()) << presence.Message();
    EXPECT_EQ(*presence, (c.folder / file).string());
    if (c.folder != runtime_.Path()) {  // made by the guard
      EXPECT_EQ(fs::status(c.folder).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    EXPECT_EQ(InstanceGuard::Acquire(kInstanceName)->GetState(), InstanceGuard::State::kFirst);
  }
}

// Another user may make the guard's folder in the temporary folder first, to take the guard or
// to lock the user out: the guard refuses a folder that is not the user's alone and says why.
class GuardInTmpTest : public InstanceGuardTest {
 protected:
  // Acquires the guard with only the temporary folder left to it; the folder `taken` is
  // there as `make` left it.
  void ExpectRefused(const std::function<void()>& make, const std::string& why) {
    make();
    auto guard = InstanceGuard::Acquire(kInstanceName);
    EXPECT_EQ(guard->GetState(), InstanceGuard::State::kFailed);
    EXPECT_EQ(guard->ErrorCode(), static_cast<std::uint32_t>(EPERM));
    EXPECT_EQ(guard->Reason(), taken_.string() + ": not a folder of this user's alone: " + why);
    EXPECT_TRUE(FileNamesIn(taken_).empty()) << "nothing made in it";

    fs::remove(taken_);
    EXPECT_EQ(InstanceGuard::Acquire(kInstanceName)->GetState(), InstanceGuard::State::kFirst)
        << "in a folder of its own making";
  }

  const ScratchFolder tmp_{"guard-tmp"};
  const fs::path taken_ = tmp_.Path() / ("halyard-" + std::to_string(::geteuid()));

 private:
  const ScopedEnv tmpVariable_{"TMPDIR", tmp_.Text()};
  const ScopedEnv noRuntime_{"XDG_RUNTIME_DIR", std::nullopt};
  const ScopedEnv noCache_{"XDG_CACHE_HOME", std::nullopt};
  const ScopedEnv noHome_{"HOME", "/dev/null/home"};
};

TEST_F(GuardInTmpTest, AFolderOpenToOthersIsRefused) {
  ExpectRefused(
      [&] {
        ASSERT_TRUE(fs::create_directory(taken_));
        ASSERT_EQ(::chmod(taken_.c_str(), 0777), 0);
      },
      "others may write in it (mode 0777)");
}

TEST_F(GuardInTmpTest, AFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder another user's needs root";
  ExpectRefused(
      [&] {
        ASSERT_TRUE(fs::create_directory(taken_));
        ASSERT_EQ(::chown(taken_.c_str(), kNobody, kNobody), 0);
      },
      "it belongs to user " + std::to_string(kNobody));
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
  // The other user's copies fall back to a folder of their own in /tmp.
  const fs::path theirFolder = "/tmp/halyard-" + std::to_string(kNobody);
  const fs::path theirPresence =
      theirFolder / ("halyard-Local%5CiHalyardTest" + std::to_string(::getpid()));
  EXPECT_TRUE(fs::exists(theirPresence));
  fs::remove(theirPresence);
  fs::remove(theirPresence.string() + ".gate");
  std::error_code ignored;
  fs::remove(theirFolder, ignored);  // when no other test uses it
}

}  // namespace
}  // namespace halyard::test
