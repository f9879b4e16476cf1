#pragma once
// Document files in flight: a few writer threads make and write several batches' files at
// once, while each file still takes its name in the order its batch was handed over, so that
// the documents appear in batch order, each whole.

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

  // Makes the file, unless it is made, and writes `bytes` into it.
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
  // Starts `threads` writers, or as many as the system lets it start.
  explicit FileWriters(int threads);
  // Finishes every job handed over, each named in its turn, then stops the writers.
  ~FileWriters();
  FileWriters(const FileWriters&) = delete;
  FileWriters& operator=(const FileWriters&) = delete;

  int Threads() const { return static_cast<int>(threads_.size()); }

  // Hands a job over. Waits while many jobs, or many bytes, are on their way already, until
  // half of them are done.
  void Send(std::unique_ptr<FileJob> job);
  // The delivery of the earliest job handed over and not collected yet, once it is named; with
  // `wait` it waits for it, else it gives nothing while that job is on its way. Nothing when
  // every job was collected.
  std::optional<Delivery> Collect(bool wait);

 private:
  enum class Stage { kWaiting, kWriting, kWritten, kNamed, kDone };
  struct Slot {
    std::unique_ptr<FileJob> job;
    Stage stage;
  };

  void Work();
  // Names, in order, every job that is written and due; one thread at a time does it. Then
  // closes them, while another thread may name the next ones.
  void NameWhatIsDue(std::unique_lock<std::mutex>& lock);
  // Closes the earliest job named and not closed, if there is one.
  bool CloseNext(std::unique_lock<std::mutex>& lock);
  // A writer with nothing to do: one watches a moment for the next job, the others sleep.
  void Watch(std::unique_lock<std::mutex>& lock);
  void Sleep(std::unique_lock<std::mutex>& lock);
  bool Full() const;
  Slot& At(std::uint64_t sequence) { return slots_[static_cast<std::size_t>(sequence - first_)]; }
  std::uint64_t End() const { return first_ + slots_.size(); }

  std::mutex mutex_;
  std::condition_variable work_;  // a job waits for a writer, or the writers are to stop
  std::condition_variable done_;  // a job is done, for a caller that waits
  std::deque<Slot> slots_;        // handed over and not collected, in their order
  std::uint64_t first_ = 0;       // the sequence number of slots_.front()
  std::uint64_t nextToWrite_ = 0, nextToName_ = 0, nextToClose_ = 0;
  std::size_t onTheirWay_ = 0;  // handed over and not done
  std::size_t heldBytes_ = 0;   // of the jobs handed over and not written
  std::size_t capacity_ = 0;
  enum class Waiter { kNone, kForRoom, kForTheFirst };  // what the caller waits for
  bool Woken(Waiter waiter) const;
  bool naming_ = false, stopping_ = false;
  bool watching_ = false;  // a writer watches for the next job
  // Handed over and not taken by a writer; written under the lock, watched without it.
  std::atomic<std::size_t> toWrite_{0};
  std::size_t awake_ = 0;  // writers not asleep
  Waiter waiter_ = Waiter::kNone;
  std::vector<std::thread> threads_;
};

}  // namespace halyard
