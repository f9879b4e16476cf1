#pragma once
// Document files in flight: a few writer threads make and write several batches' files at
// once, without names, while one thread gives each file its name in the order its batch was
// handed over, so that the documents appear in batch order, each whole. When that thread sleeps
// or waits for a processor, the thread that finished the file due names it, one at a time.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "output/document_file.h"

namespace halyard {

// One batch's file on its way to its name.
struct FileJob {
  std::shared_ptr<const FolderRef> folder;
  std::string bytes;  // what the writer writes: the whole batch, unless the file is made already
  DocumentFile file;  // made, and written, already when `made`
  bool made = false;
  std::string name;    // the document's file name in the folder
  std::string target;  // how the messages name it: the folder text and the name
  Delivery delivery;

  // Makes the file, unless it is made, and writes `bytes` into it in one write.
  void Make();
  // Make, and the file made ready for its name.
  void Write();
  // Gives the file its name, in its turn.
  void Name();
  // Closes the file: the delivery.
  void Close();
};

class FileWriters {
 public:
  // Starts `threads` writers and the thread that names, or as many writers as the system lets
  // it start.
  explicit FileWriters(int threads);
  // Finishes every job handed over, each named in its turn, then stops the threads.
  ~FileWriters();
  FileWriters(const FileWriters&) = delete;
  FileWriters& operator=(const FileWriters&) = delete;

  // The writers started; none when the thread that names could not be started either.
  int Threads() const { return static_cast<int>(threads_.size()); }

  // Hands a job over. Waits while many jobs, or many bytes, are on their way already, until
  // half of them are done.
  void Send(std::unique_ptr<FileJob> job);
  // The delivery of the earliest job handed over and not collected yet, once it is closed; with
  // `wait` it waits for it, else it gives nothing while that job is on its way. Nothing when
  // every job was collected.
  std::optional<Delivery> Collect(bool wait);

 private:
  enum class Stage { kWaiting, kWriting, kWritten, kNamed, kDone };
  struct Slot {
    std::unique_ptr<FileJob> job;
    Stage stage;
  };

  // A writer: makes and writes the files, and closes those that were named.
  void Work();
  // The thread that names: each file in its turn, as soon as it is written; it closes none.
  void NameInOrder();
  // The job whose turn it is to be named, once it is written.
  bool Due() const { return nextToName_ < End() && At(nextToName_).stage == Stage::kWritten; }
  // A job is written: this thread names what is due unless the thread that names is seen
  // running; whether it named.
  bool Written(std::unique_lock<std::mutex>& lock);
  // Names the job due and those written after it, in order, unless a thread names already;
  // whether this thread named. It closes none.
  bool NameWhatIsDue(std::unique_lock<std::mutex>& lock);
  // Closes the earliest job named and not closed, if there is one.
  bool CloseNext(std::unique_lock<std::mutex>& lock);
  // A writer with nothing to do: one watches a moment for the next job, the others sleep.
  void Watch(std::unique_lock<std::mutex>& lock);
  void Sleep(std::unique_lock<std::mutex>& lock);
  // The thread that names, before its next job is written: it watches a moment, then sleeps a
  // while.
  void WaitForTheNext(std::unique_lock<std::mutex>& lock);
  bool Full() const;
  Slot& At(std::uint64_t sequence) { return slots_[static_cast<std::size_t>(sequence - first_)]; }
  const Slot& At(std::uint64_t sequence) const {
    return slots_[static_cast<std::size_t>(sequence - first_)];
  }
  std::uint64_t End() const { return first_ + slots_.size(); }

  std::mutex mutex_;
  std::condition_variable work_;       // a job waits for a writer, or the writers are to stop
  std::condition_variable naming_cv_;  // the run ends, for the thread that names asleep
  std::condition_variable done_;       // a job is done, for a caller that waits
  std::deque<Slot> slots_;             // handed over and not collected, in their order
  std::uint64_t first_ = 0;            // the sequence number of slots_.front()
  std::uint64_t nextToWrite_ = 0, nextToName_ = 0, nextToClose_ = 0;
  std::size_t onTheirWay_ = 0;  // handed over and not done
  std::size_t heldBytes_ = 0;   // of the jobs handed over and not written
  std::size_t capacity_ = 0;
  enum class Waiter { kNone, kForRoom, kForTheFirst };  // what the caller waits for
  bool Woken(Waiter waiter) const;
  bool stopping_ = false;
  bool watching_ = false;     // a writer watches for the next job
  bool namerAsleep_ = false;  // the thread that names sleeps a while
  bool naming_ = false;       // a thread names the files due
  // Written under the lock, watched without it: the jobs handed over and not taken by a writer,
  // the jobs named and not taken to be closed, and the files written so far.
  std::atomic<std::size_t> toWrite_{0}, toClose_{0};
  std::atomic<std::uint64_t> writes_{0};
  // When the thread that names was last seen watching for the next file (steady clock, ns).
  std::atomic<std::int64_t> namerSeen_{0};
  std::size_t awake_ = 0;  // writers not asleep
  Waiter waiter_ = Waiter::kNone;
  std::thread namer_;
  std::vector<std::thread> threads_;
};

}  // namespace halyard
