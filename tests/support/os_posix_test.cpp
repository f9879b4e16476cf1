// The descriptor and the whole reads and writes against a real pipe, with real signals.
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace halyard::test
