#include "output/file_writers.h"

#include <exception>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <signal.h>
#endif

namespace halyard {
namespace {

// Jobs on their way for each writer: one being written and one waiting for it, so that a
// writer finds its next job ready.
constexpr std::size_t kJobsPerWriter = 2;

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
struct SignalsBlocked {};
#endif

}  // namespace

void FileJob::Write() {
  try {
    if (!made) file.Create(folder);
    made = true;
    if (!bytes.empty()) {
      const std::string_view piece = bytes;
      file.Writer().Write(std::span<const std::string_view>(&piece, 1));
    }
    bytes = std::string();
  } catch (const std::exception& error) {
    file.Abandon();
    delivery = Failure{error.what()};
  }
}

void FileJob::Name() {
  if (delivery.Failed()) return;  // raised while it was written
  try {
    delivery = file.Finish(name, target);
  } catch (const std::exception& error) {
    file.Abandon();
    delivery = Failure{error.what()};
  }
}

FileWriters::FileWriters(int threads) {
  const SignalsBlocked blocked;
  try {
    for (int k = 0; k < threads; ++k) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // fewer writers than asked for, perhaps none: the caller writes alone then
  }
  capacity_ = kJobsPerWriter * threads_.size();
}

FileWriters::~FileWriters() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void FileWriters::Send(std::unique_ptr<FileJob> job) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (onTheirWay_ >= capacity_) {
    callerWaits_ = true;
    done_.wait(lock, [&] { return onTheirWay_ < capacity_; });
    callerWaits_ = false;
  }
  const bool made = job->made;
  slots_.push_back({std::move(job), made ? Stage::kWritten : Stage::kWaiting});
  ++onTheirWay_;
  if (!made) {
    lock.unlock();
    work_.notify_one();
  } else {
    NameWhatIsDue(lock);  // a file the caller wrote itself is named at once when it is due
  }
}

std::optional<Delivery> FileWriters::Collect(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (slots_.empty()) return std::nullopt;
  if (slots_.front().stage != Stage::kDone) {
    if (!wait) return std::nullopt;
    callerWaits_ = true;
    done_.wait(lock, [&] { return slots_.front().stage == Stage::kDone; });
    callerWaits_ = false;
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
  for (;;) {
    if (nextToWrite_ < first_) nextToWrite_ = first_;
    while (nextToWrite_ < End() && At(nextToWrite_).stage != Stage::kWaiting) ++nextToWrite_;
    if (nextToWrite_ == End()) {
      if (stopping_) return;
      work_.wait(lock);
      continue;
    }
    const std::uint64_t sequence = nextToWrite_++;
    At(sequence).stage = Stage::kWriting;
    FileJob* const job = At(sequence).job.get();
    lock.unlock();
    job->Write();
    lock.lock();
    At(sequence).stage = Stage::kWritten;
    NameWhatIsDue(lock);
  }
}

void FileWriters::NameWhatIsDue(std::unique_lock<std::mutex>& lock) {
  if (naming_) return;  // the thread naming now names this one too when it is due
  naming_ = true;
  while (nextToName_ < End() && At(nextToName_).stage == Stage::kWritten) {
    FileJob* const job = At(nextToName_).job.get();
    lock.unlock();
    job->Name();
    lock.lock();
    At(nextToName_).stage = Stage::kDone;
    ++nextToName_;
    --onTheirWay_;
    if (callerWaits_) done_.notify_all();
  }
  naming_ = false;
}

}  // namespace halyard
