#include "output/file_writers.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <signal.h>
#endif

namespace halyard {
namespace {

// Jobs on their way for each writer, and bytes on their way in all: enough that a writer finds
// its next job ready and the files are named one after the other without a pause, while the
// caller that hands them over wakes only now and then.
constexpr std::size_t kJobsPerWriter = 16;
constexpr std::size_t kBytesOnTheirWay = std::size_t{4} << 20;
// A job written and waiting for its name holds its file open: far fewer than the files a
// process may have open.
constexpr std::size_t kMostJobs = 256;
// How long a writer with nothing to do watches for the next job before it sleeps.
constexpr std::chrono::microseconds kWatchFor{50};
// How long the thread that names watches for the next file written before it sleeps, and how
// long it sleeps before it watches again: while it sleeps the writers name, and it is never
// woken for a file.
constexpr std::chrono::microseconds kNamerWatchFor{1000};
// A thread that names is taken to be running while it was last seen watching within this
// while; one not seen for longer waits for a processor (every processor busy), and the writer
// that finished the file due names it instead of waiting for it.
constexpr std::chrono::microseconds kNamerSeenWithin{20};

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

#ifndef _WIN32
// The writers take no signal: Ctrl-C and its kind reach the thread that runs, as before.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};
#else
struct SignalsBlocked {
  SignalsBlocked() {}  // signals do not reach a thread there
};
#endif

// A moment's wait in a loop that watches memory another thread writes: a few spins, then the
// processor offered to any thread waiting for it, such as the run on a machine of one processor
// that is to hand over the job watched for.
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  for (int k = 0; k < 32; ++k) __builtin_ia32_pause();
#endif
  std::this_thread::yield();
}

}  // namespace

void FileJob::Make() {
  try {
    if (!made) file.Create(folder);
    made = true;
    if (!bytes.empty()) {
      const std::string_view piece = bytes;
      file.Writer().Write(std::span<const std::string_view>(&piece, 1));
    }
    bytes.clear();
  } catch (const std::exception& error) {
    file.Abandon();
    delivery = Failure{error.what()};
  }
}

void FileJob::Write() {
  Make();
  bytes = std::string();  // the room goes now, not when the delivery is collected
  if (delivery.Failed()) return;
  try {
    file.Ready(name);
  } catch (const std::exception& error) {
    file.Abandon();
    delivery = Failure{error.what()};
  }
}

void FileJob::Name() {
  if (!delivery.Failed()) file.TakeName();  // unless an error was raised on the way
}

void FileJob::Close() {
  if (delivery.Failed()) return;
  try {
    delivery = file.Close(target);
  } catch (const std::exception& error) {
    file.Abandon();
    delivery = Failure{error.what()};
  }
}

FileWriters::FileWriters(int threads) {
  const SignalsBlocked blocked;
  try {
    namer_ = std::thread([this] { NameInOrder(); });
    for (int k = 0; k < threads; ++k) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // fewer writers than asked for, perhaps none: the caller writes alone then
  }
  capacity_ = std::min(kJobsPerWriter * threads_.size(), kMostJobs);
}

FileWriters::~FileWriters() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  naming_cv_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  if (namer_.joinable()) namer_.join();
}

void FileWriters::Send(std::unique_ptr<FileJob> job) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (Full()) {
    // Waits for half of them, not for the next one alone: a caller woken for every job would
    // cost more than many a job itself.
    waiter_ = Waiter::kForRoom;
    done_.wait(lock, [&] { return Woken(Waiter::kForRoom); });
    waiter_ = Waiter::kNone;
  }
  const bool made = job->made;
  heldBytes_ += job->bytes.size();
  slots_.push_back({std::move(job), made ? Stage::kWritten : Stage::kWaiting});
  ++onTheirWay_;
  if (made) {
    // A file the caller wrote itself waits only for its name, which the caller may give it;
    // a writer closes it then, woken when all of them sleep.
    if (Written(lock) && awake_ == 0) work_.notify_one();
    return;
  }
  // A writer is woken only for more jobs than the writers awake will take when their own is
  // done, or the one watching for the next: waking a thread costs more than a job.
  ++toWrite_;
  const bool wake = toWrite_ > awake_;
  lock.unlock();
  if (wake) work_.notify_one();
}

std::optional<Delivery> FileWriters::Collect(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (slots_.empty()) return std::nullopt;
  if (slots_.front().stage != Stage::kDone) {
    if (!wait) return std::nullopt;
    waiter_ = Waiter::kForTheFirst;
    done_.wait(lock, [&] { return Woken(Waiter::kForTheFirst); });
    waiter_ = Waiter::kNone;
  }
  std::optional<Delivery> delivery(std::move(slots_.front().job->delivery));
  std::unique_ptr<FileJob> finished = std::move(slots_.front().job);
  slots_.pop_front();
  ++first_;
  lock.unlock();
  return delivery;  // the job's file and strings go with `finished`, outside the lock
}

void FileWriters::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++awake_;
  for (;;) {
    // A file named is closed first: its delivery is due, and it holds a descriptor.
    if (CloseNext(lock)) continue;
    if (nextToWrite_ < first_) nextToWrite_ = first_;
    while (nextToWrite_ < End() && At(nextToWrite_).stage != Stage::kWaiting) ++nextToWrite_;
    if (nextToWrite_ == End()) {
      if (stopping_ && onTheirWay_ == 0) return;
      if (!watching_) {
        Watch(lock);
      } else {
        Sleep(lock);
      }
      continue;
    }
    const std::uint64_t sequence = nextToWrite_++;
    At(sequence).stage = Stage::kWriting;
    --toWrite_;
    FileJob* const job = At(sequence).job.get();
    const std::size_t bytes = job->bytes.size();
    lock.unlock();
    job->Write();
    lock.lock();
    heldBytes_ -= bytes;
    At(sequence).stage = Stage::kWritten;
    Written(lock);
  }
}

bool FileWriters::Written(std::unique_lock<std::mutex>& lock) {
  ++writes_;
  // The thread that names sees the file due when it runs; when it sleeps, or has not been seen
  // running for a while, this thread names instead, one already running: no thread is woken
  // to name.
  if (!namerAsleep_ && Now() - namerSeen_.load(std::memory_order_relaxed) <
                           std::chrono::nanoseconds(kNamerSeenWithin).count())
    return false;
  return NameWhatIsDue(lock);
}

bool FileWriters::NameWhatIsDue(std::unique_lock<std::mutex>& lock) {
  if (naming_ || !Due()) return false;
  naming_ = true;
  while (Due()) {
    FileJob* const job = At(nextToName_).job.get();
    lock.unlock();
    job->Name();
    lock.lock();
    At(nextToName_).stage = Stage::kNamed;
    ++nextToName_;
    ++toClose_;
  }
  naming_ = false;
  return true;
}

void FileWriters::NameInOrder() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The writers close what it named: closing is no part of the order. A writer is woken for
    // it only when all of them sleep.
    if (NameWhatIsDue(lock)) {
      namerSeen_.store(Now(), std::memory_order_relaxed);
      if (awake_ == 0) work_.notify_one();
      continue;
    }
    if (stopping_ && nextToName_ == End()) return;
    WaitForTheNext(lock);
  }
}

void FileWriters::WaitForTheNext(std::unique_lock<std::mutex>& lock) {
  // Writers finish the files out of order and often just after the one due: the thread watches
  // for the next file written a short while, then sleeps a while, the writers naming.
  const std::uint64_t seen = writes_;
  lock.unlock();
  const std::int64_t until = Now() + std::chrono::nanoseconds(kNamerWatchFor).count();
  for (std::int64_t now = Now(); now < until; now = Now()) {
    namerSeen_.store(now, std::memory_order_relaxed);
    if (writes_.load(std::memory_order_relaxed) != seen) break;
    Pause();
  }
  lock.lock();
  if (Due() || (stopping_ && nextToName_ == End()) || writes_ != seen) return;
  namerAsleep_ = true;
  naming_cv_.wait_for(lock, kNamerWatchFor);
  namerAsleep_ = false;
}

void FileWriters::Watch(std::unique_lock<std::mutex>& lock) {
  // A caller that hands jobs over a little slower than the writers write them would otherwise
  // wake a sleeping writer for each job, which costs the caller more than the job's own work:
  // one writer watches for the next job, or the next file named, a short while before it
  // sleeps.
  watching_ = true;
  lock.unlock();
  const auto until = std::chrono::steady_clock::now() + kWatchFor;
  while (toWrite_.load(std::memory_order_relaxed) == 0 &&
         toClose_.load(std::memory_order_relaxed) == 0 && std::chrono::steady_clock::now() < until)
    Pause();
  lock.lock();
  watching_ = false;
  if (toWrite_ == 0 && toClose_ == 0 && !(stopping_ && onTheirWay_ == 0)) Sleep(lock);
}

void FileWriters::Sleep(std::unique_lock<std::mutex>& lock) {
  --awake_;
  work_.wait(lock);
  ++awake_;
}

bool FileWriters::Full() const {
  return onTheirWay_ >= capacity_ || heldBytes_ > kBytesOnTheirWay;
}

bool FileWriters::Woken(Waiter waiter) const {
  switch (waiter) {
    case Waiter::kForRoom:
      return onTheirWay_ <= capacity_ / 2 && heldBytes_ <= kBytesOnTheirWay / 2;
    case Waiter::kForTheFirst:
      return slots_.front().stage == Stage::kDone;
    case Waiter::kNone:
      break;
  }
  return false;
}

bool FileWriters::CloseNext(std::unique_lock<std::mutex>& lock) {
  if (nextToClose_ == nextToName_) return false;
  const std::uint64_t sequence = nextToClose_++;
  --toClose_;
  FileJob* const job = At(sequence).job.get();
  lock.unlock();
  job->Close();
  lock.lock();
  At(sequence).stage = Stage::kDone;
  --onTheirWay_;
  if (Woken(waiter_)) done_.notify_one();
  if (stopping_ && onTheirWay_ == 0) work_.notify_all();
  return true;
}

}  // namespace halyard
