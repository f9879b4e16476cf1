// The descriptor and the whole reads and writes against a real pipe, with real signals; the
// user's own folders and the folders of the user's alone, in real folders.
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/environment.h"
#include "common/forked_child.h"
#include "common/scratch_folder.h"
#include "support/errors.h"
#include "support/os.h"

namespace halyard::test {
namespace {

struct Pipe {
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    reader = FileDescriptor(fds[0]);
    writer = FileDescriptor(fds[1]);
  }
  FileDescriptor reader;
  FileDescriptor writer;
};

// The reader sees the end only once the last owner of the write end is gone.
TEST(FileDescriptorTest, ClosesOnceWhenItsLastOwnerGoesAndAMoveHandsItOver) {
  Pipe pipe;
  FileDescriptor moved(std::move(pipe.writer));
  EXPECT_FALSE(pipe.writer);
  pipe.writer = FileDescriptor();  // nothing to close: the moved descriptor stays open
  FileDescriptor assigned;
  assigned = std::move(moved);
  ASSERT_TRUE(WriteAll(assigned.Get(), "still open"));
  assigned = FileDescriptor();

  std::string read;
  EXPECT_TRUE(ReadAll(pipe.reader.Get(), read));
  EXPECT_EQ(read, "still open");
}

TEST(FileDescriptorTest, CloseTellsTheSystemsErrorAndGoingLeavesErrnoAsItWas) {
  Pipe pipe;
  const int stale = ::dup(pipe.writer.Get());
  ASSERT_GE(stale, 0);
  ASSERT_EQ(::close(stale), 0);  // closed behind the owner's back

  FileDescriptor owner(stale);
  errno = 0;
  EXPECT_FALSE(owner.Close());
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(owner);
  EXPECT_TRUE(owner.Close());  // empty: nothing more to close

  errno = ENOSPC;
  { FileDescriptor failing(stale); }
  EXPECT_EQ(errno, ENOSPC);
}

// A signal handled while a call waits interrupts it: a write that has moved some bytes returns
// short, a call that has moved none fails with EINTR. Both ends are interrupted over and over
// while the bytes go through a small pipe; every byte must arrive once and in order.
TEST(WholeReadWriteTest, EveryByteGoesThroughAPipeWhileSignalsInterruptBothEnds) {
  struct sigaction handler {};
  handler.sa_handler = [](int) {};
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = 0;  // no SA_RESTART: the calls come back interrupted
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &handler, &previous), 0);
  // A reader that gives up early closes its end: the writer then fails instead of waiting.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previousPipe {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previousPipe), 0);

  // More pieces than one writev takes, empty ones among them, in sizes that end mid-page.
  // No byte repeats its neighbours, so a piece sent again from the wrong place shows.
  std::string expected(1 << 20, '\0');
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>(i % 251);
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0, k = 0; at < expected.size(); ++k) {
    const std::size_t size = std::min((k * 37) % 701, expected.size() - at);
    pieces.push_back(std::string_view(expected).substr(at, size));
    at += size;
  }
  ASSERT_GT(pieces.size(), 2u * IOV_MAX);

  Pipe pipe;
  ::fcntl(pipe.writer.Get(), F_SETPIPE_SZ, 4096);  // so the writer waits often
  bool written = false;
  int writeError = 0;
  std::thread writer([&] {
    written = WriteAll(pipe.writer.Get(), pieces);
    writeError = errno;
    pipe.writer.Close();
  });
  const pthread_t readerThread = ::pthread_self();
  std::atomic<bool> done{false};
  std::atomic<int> sent{0};
  std::thread signaller([&, writerThread = writer.native_handle()] {
    while (!done) {
      ::pthread_kill(writerThread, SIGUSR1);
      ::pthread_kill(readerThread, SIGUSR1);
      ++sent;
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });

  while (sent < 100) std::this_thread::yield();  // the writer is interrupted before reading starts
  std::string read;
  const bool readWhole = ReadAll(pipe.reader.Get(), read);
  const int readError = errno;
  pipe.reader.Close();
  done = true;
  signaller.join();
  writer.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  ::sigaction(SIGPIPE, &previousPipe, nullptr);

  EXPECT_TRUE(written) << std::strerror(writeError);
  EXPECT_TRUE(readWhole) << std::strerror(readError);
  EXPECT_EQ(read.size(), expected.size());
  EXPECT_TRUE(read == expected);
}

namespace fs = std::filesystem;

fs::perms ModeOf(const fs::path& path) {
  return fs::symlink_status(path).permissions() & fs::perms::mask;
}

TEST(PrivateFolderTest, AMissingFolderIsMadeWithTheFoldersAboveItForTheUserAlone) {
  const ScratchFolder scratch("private");
  const fs::path deep = scratch.Path() / "a" / "b" / "c";
  for (int round = 0; round < 2; ++round) {  // the second finds it there
    const Outcome made = MakePrivateFolder(deep.string());
    ASSERT_TRUE(made.Ok()) << made.Message();
  }
  for (const fs::path& folder : {deep, deep.parent_path(), deep.parent_path().parent_path()})
    EXPECT_EQ(ModeOf(folder), fs::perms::owner_all) << folder;
}

// What passes as a folder of the user's alone and what is refused, with the reason and errno.
TEST(PrivateFolderTest, AFolderThatOthersMayWriteOrThatIsNoFolderIsRefusedAndTheReasonGiven) {
  const ScratchFolder scratch("private");
  const fs::path elsewhere = scratch.Path() / "elsewhere";
  fs::create_directory(elsewhere);
  const struct {
    std::string name;
    int mode;  // a folder of this mode; 0 for what `link` or `file` make
    bool link, file;
    std::string why;  // empty: passes
    int error;
  } cases[] = {
      {"closed", 0700, false, false, "", 0},
      {"readable by all", 0755, false, false, "", 0},
      {"group writes", 0770, false, false, "others may write in it (mode 0770)", EPERM},
      {"others write", 0703, false, false, "others may write in it (mode 0703)", EPERM},
      {"shared like tmp", 01777, false, false, "others may write in it (mode 1777)", EPERM},
      {"link", 0, true, false, "it is a symbolic link", ELOOP},
      {"file", 0, false, true, "it is not a folder", ENOTDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = scratch.Path() / c.name;
    if (c.link) {
      fs::create_directory_symlink(elsewhere, path);
    } else if (c.file) {
      WriteBytes(path, "");
    } else {
      fs::create_directory(path);
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.mode)), 0);
    }
    for (const bool making : {false, true}) {
      errno = 0;
      const Outcome checked =
          making ? MakePrivateFolder(path.string()) : CheckPrivateFolder(path.string());
      EXPECT_EQ(
          checked.Message(),
          c.why.empty() ? "" : path.string() + ": not a folder of this user's alone: " + c.why);
      if (!c.why.empty()) {
        EXPECT_EQ(errno, c.error);
      }
    }
    if (c.mode != 0) {
      EXPECT_EQ(ModeOf(path), static_cast<fs::perms>(c.mode)) << "left as it was";
    }
  }
  EXPECT_TRUE(FileNamesIn(elsewhere).empty());

  const std::string missing = (scratch.Path() / "missing").string();
  EXPECT_EQ(CheckPrivateFolder(missing).Message(), missing + ": " + SystemErrorText(ENOENT));
  EXPECT_EQ(errno, ENOENT);
  const std::string underFile = (scratch.Path() / "file" / "below").string();
  EXPECT_EQ(MakePrivateFolder(underFile).Message(),
            underFile + ": cannot be created: " + SystemErrorText(ENOTDIR));
  EXPECT_EQ(errno, ENOTDIR);
}

TEST(PrivateFolderTest, AFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder another user's needs root";
  const ScratchFolder scratch("private");
  const fs::path theirs = scratch.Path() / "theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(::chmod(theirs.c_str(), 0700), 0);
  ASSERT_TRUE(GiveToUser(theirs, kNobody));
  EXPECT_EQ(MakePrivateFolder(theirs.string()).Message(),
            theirs.string() + ": not a folder of this user's alone: it belongs to user " +
                std::to_string(kNobody));
  EXPECT_EQ(errno, EPERM);
}

TEST(PrivateFolderTest, TheFirstThatCanBeHadIsTakenPassingOverOnesThatCannotBeMade) {
  const ScratchFolder scratch("private");
  WriteBytes(scratch.Path() / "file", "");
  const std::string unmakable = (scratch.Path() / "file" / "x").string();
  const std::string open = (scratch.Path() / "open").string();
  const std::string good = (scratch.Path() / "good").string();
  fs::create_directory(open);
  ::chmod(open.c_str(), 0777);

  Result<std::string> first = FirstPrivateFolder({"", unmakable, good, open});
  ASSERT_TRUE(first.Ok()) << first.Message();
  EXPECT_EQ(*first, good);
  first = FirstPrivateFolder({open, good});
  EXPECT_EQ(first.Message(), open +
                                 ": not a folder of this user's alone: others may write in it "
                                 "(mode 0777)")
      << "one that is there but not private is never passed over";
  first = FirstPrivateFolder({"", unmakable});
  EXPECT_EQ(first.Message(), unmakable + ": cannot be created: " + SystemErrorText(ENOTDIR));
}

TEST(UserFoldersTest, EachIsItsVariableWhenAbsoluteElseInTheHomeOfTheVariableOrTheAccount) {
  const ScratchFolder scratch("user-folders");
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  const std::string accountHome = account->pw_dir;
  const std::string uid = std::to_string(::geteuid());
  const struct {
    std::optional<std::string> home, cache, config, tmp;
    std::string wantHome, wantCache, wantConfig, wantTmp;
  } cases[] = {
      {"/h", "/c", "/k", "/t", "/h", "/c", "/k", "/t/s-" + uid},
      {"/h/", std::nullopt, std::nullopt, "/t/", "/h/", "/h/.cache", "/h/.config", "/t/s-" + uid},
      {std::nullopt, "rel", "", std::nullopt, accountHome, accountHome + "/.cache",
       accountHome + "/.config", "/tmp/s-" + uid},
      {"relative", std::nullopt, std::nullopt, "rel", accountHome, accountHome + "/.cache",
       accountHome + "/.config", "/tmp/s-" + uid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wantHome + " " + c.wantTmp);
    const ScopedEnv home("HOME", c.home), cache("XDG_CACHE_HOME", c.cache),
        config("XDG_CONFIG_HOME", c.config), tmp("TMPDIR", c.tmp);
    EXPECT_EQ(UserHomeFolder(), c.wantHome);
    EXPECT_EQ(UserCacheFolder(), c.wantCache);
    EXPECT_EQ(UserConfigFolder(), c.wantConfig);
    EXPECT_EQ(SharedTmpFolder("s"), c.wantTmp);
  }

  // The runtime folder only when it is the user's alone; it is never made.
  ASSERT_EQ(::chmod(scratch.Path().c_str(), 0700), 0);
  fs::create_directory(scratch.Path() / "open");
  ::chmod((scratch.Path() / "open").c_str(), 0777);
  for (const auto& [runtime, want] :
       std::vector<std::pair<std::string, std::string>>{{scratch.Text(), scratch.Text()},
                                                        {(scratch.Path() / "open").string(), ""},
                                                        {(scratch.Path() / "missing").string(), ""},
                                                        {"relative", ""}}) {
    const ScopedEnv variable("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(UserRuntimeFolder(), want) << runtime;
  }
  EXPECT_FALSE(fs::exists(scratch.Path() / "missing"));
}

}  // namespace
}  // namespace halyard::test
