// Runs whose file channel writes a few batches' files at once: the files appear in the order
// of their batches, each whole, and every batch's delivery is told in that order, also when a
// write fails while others are on their way, the file system fills up, or Stop ends the run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/forked_child.h"
#include "output/small_file_system.h"
#include "run/run_world.h"

namespace halyard {
namespace {

namespace fs = std::filesystem;
using test::FileNamesIn;
using test::InChild;
using test::Joined;
using test::OnSmallFileSystem;
using test::ReadBytes;
using test::RunWorld;
using test::WholeAgainst;

constexpr int kJobs = 4;

// The names that appear in a folder, in the order they appear.
class Appearances {
 public:
  explicit Appearances(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~Appearances() { ::close(fd_); }
  std::vector<std::string> Names() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) names_.emplace_back(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names_;
  }

 private:
  int fd_;
  std::vector<std::string> names_;
};

std::vector<std::string> Numbered(const std::vector<int>& numbers) {
  std::vector<std::string> names;
  for (const int k : numbers) names.push_back(std::to_string(k) + ".txt");
  return names;
}

// Both worlds make `batches` batches into their folders, alike; `twin` with one writer.
void SetUpPair(RunWorld& w, RunWorld& twin, const char* batches, const char* lines) {
  for (RunWorld* world : {&w, &twin}) {
    world->form.SetText(Control::OFDOCS, batches);
    world->form.SetText(Control::OFBATCH, "2");
    world->form.SetText(Control::OFLINES, lines);
    world->form.SetChecked(Control::DOCAUTORESET, false);
  }
}

// The files of `w` appeared as 1.txt to `files`.txt, in that order, each holding what the
// twin's run of one writer wrote under its name; gives the bytes of them all.
std::uint64_t ExpectInOrderAsTheTwinWroteThem(Appearances& appearances, const RunWorld& w,
                                              const RunWorld& twin, int files) {
  std::vector<int> all;
  for (int k = 1; k <= files; ++k) all.push_back(k);
  EXPECT_EQ(appearances.Names(), Numbered(all));
  std::uint64_t bytes = 0;
  for (const std::string& name : FileNamesIn(twin.folder.Path())) {
    const std::string text = ReadBytes(twin.folder / name);
    bytes += text.size();
    EXPECT_TRUE(ReadBytes(w.folder / name) == text) << name;
  }
  return bytes;
}

TEST(FileWritersRunTest, FilesAppearInBatchOrderEachWholeAsOneWriterWritesThem) {
  RunWorld w(true, 7, kJobs);
  RunWorld twin;
  SetUpPair(w, twin, "300", "2");
  Appearances appearances(w.folder.Path());
  const RunSummary summary = w.run.ButtonCreateClick();
  twin.run.ButtonCreateClick();

  const std::uint64_t bytes = ExpectInOrderAsTheTwinWroteThem(appearances, w, twin, 300);
  EXPECT_TRUE(w.form.Messages().empty());
  EXPECT_EQ(summary.batches, 300);
  EXPECT_EQ(summary.documents, 600);
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "600");
  EXPECT_EQ(summary.bytes, bytes);
}

// Batches handed over with pauses, long enough for the thread that names to fall asleep: the
// writers, and the run for a batch larger than a writer is given, name the files meanwhile,
// and the files still appear in batch order, each whole, whoever named them.
TEST(FileWritersRunTest, FilesHandedOverWithPausesAppearInBatchOrderWhoeverNamesThem) {
  RunWorld w(true, 7, kJobs);
  RunWorld twin;
  SetUpPair(w, twin, "60", "2");
  for (RunWorld* world : {&w, &twin}) {
    world->form.OnPendingEvents([world, paused = world == &w] {
      const int turn = world->form.EventTurns();
      if (paused && turn % 7 == 0) ::usleep(3000);
      world->form.SetText(Control::OFLINES, turn % 20 == 8 ? "30000" : "2");
    });
  }
  Appearances appearances(w.folder.Path());
  const RunSummary summary = w.run.ButtonCreateClick();
  twin.run.ButtonCreateClick();

  ExpectInOrderAsTheTwinWroteThem(appearances, w, twin, 60);
  EXPECT_TRUE(w.form.Messages().empty());
  EXPECT_EQ(summary.batches, 60);
}

// A batch that outgrows the file size limit fails alone, while the batches on either side of
// it are on their way: it is told as its turn comes, the label naming its file, and the later
// files appear whole, in order. Held for a writer, or written as it comes when it is larger
// than a writer is given.
TEST(FileWritersRunTest, WriteFailingAmongOthersOnTheirWayIsToldForItsBatchAlone) {
  for (const char* largeLines : {"3000", "30000"}) {
    SCOPED_TRACE(std::string("batch 3 of ") + largeLines + " item lines a document");
    RunWorld w(true, 7, kJobs);
    RunWorld twin;
    SetUpPair(w, twin, "9", "2");
    for (RunWorld* world : {&w, &twin}) {
      world->form.OnPendingEvents([world, largeLines] {
        world->form.SetText(Control::OFLINES, world->form.EventTurns() == 2 ? largeLines : "2");
      });
    }
    std::vector<std::string> labels;
    w.form.OnMessage(
        [&](std::string_view) { labels.push_back(w.form.Text(Control::LabelStatus)); });
    const auto outcome = InChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      Appearances appearances(w.folder.Path());
      const rlimit limit{100000, 100000};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("cannot limit the file size");
      const RunSummary summary = w.run.ButtonCreateClick();
      return Joined(w.form.Messages()) + Joined(labels) + Joined(appearances.Names()) + "failed " +
             std::to_string(summary.failedBatches) + " of " + std::to_string(summary.batches);
    });
    twin.run.ButtonCreateClick();
    ASSERT_TRUE(outcome.has_value());
    const std::string third = w.folder / "3.txt";
    EXPECT_EQ(*outcome, "Error writing \"" + third + "\": File too large\nAscii out on " + third +
                            "\n" + Joined(Numbered({1, 2, 4, 5, 6, 7, 8, 9})) + "failed 1 of 9");
    for (const int k : {1, 2, 4, 5, 6, 7, 8, 9}) {
      const std::string name = std::to_string(k) + ".txt";
      EXPECT_TRUE(ReadBytes(w.folder / name) == ReadBytes(twin.folder / name)) << name;
    }
  }
}

// The file system fills up with several files on their way: whichever batch the system
// refuses is told, in batch order; what is there is whole; nothing is both.
TEST(FileWritersRunTest, FullFileSystemTellsTheBatchesItRefusedInOrderAndLeavesTheOthersWhole) {
  RunWorld w(true, 7, kJobs);
  RunWorld twin;
  SetUpPair(w, twin, "16", "150");  // 18 kB a file
  const std::string small = w.folder / "small";
  fs::create_directory(small);
  w.form.SetText(Control::OUTPRINTER, small);
  twin.run.ButtonCreateClick();

  const auto outcome = OnSmallFileSystem(small, "128k", [&] {
    const RunSummary summary = w.run.ButtonCreateClick();
    std::string seen;
    for (const std::string& message : w.form.Messages()) seen += "told " + message + "\n";
    return seen + WholeAgainst(small, twin.folder.Path()) + "failed " +
           std::to_string(summary.failedBatches);
  });
  ASSERT_TRUE(outcome.has_value());
  if (outcome->starts_with("skip: ")) GTEST_SKIP() << outcome->substr(6);

  std::string expected;
  std::vector<int> told, there;
  for (int k = 1; k <= 16; ++k) {
    const std::string name = std::to_string(k) + ".txt";
    const std::string message =
        "told Error writing \"" + small + "/" + name + "\": No space left on device\n";
    if (outcome->find(message) != std::string::npos) told.push_back(k);
    if (outcome->find("\n" + name + " whole\n") != std::string::npos ||
        outcome->starts_with(name + " whole\n")) {
      there.push_back(k);
    }
  }
  ASSERT_FALSE(told.empty()) << *outcome;
  ASSERT_GE(there.size(), 3u) << *outcome;
  for (const int k : told)
    expected += "told Error writing \"" + small + "/" + std::to_string(k) +
                ".txt\": No space left on device\n";
  std::set<std::string> names;
  for (const int k : there) names.insert(std::to_string(k) + ".txt");
  for (const std::string& name : names) expected += name + " whole\n";
  EXPECT_EQ(*outcome, expected + "failed " + std::to_string(told.size()))
      << "every batch is told or there, whole; none is both";
  EXPECT_EQ(told.size() + there.size(), 16u);
}

// Stop ends the run after the batch under way: the batches the writers still have are written,
// named and told before the run returns.
TEST(FileWritersRunTest, StopFinishesAndTellsTheBatchesOnTheirWay) {
  RunWorld w(true, 7, kJobs);
  RunWorld twin;
  SetUpPair(w, twin, "500", "2");
  const std::string folder = w.folder.Text();
  for (RunWorld* world : {&w, &twin}) {
    world->form.OnPendingEvents([world] {
      if (world->form.EventTurns() == 40) world->run.ButtonStopClick();
    });
  }
  // A batch that fails on the way is told in its turn, before the run ends.
  w.form.OnPendingEvents([&] {
    if (w.form.EventTurns() == 37) fs::create_directory(w.folder / "39.txt");
    if (w.form.EventTurns() == 40) w.run.ButtonStopClick();
  });
  const RunSummary summary = w.run.ButtonCreateClick();
  twin.run.ButtonCreateClick();

  EXPECT_EQ(summary.batches, 40);
  EXPECT_EQ(summary.failedBatches, 1);
  ASSERT_EQ(w.form.Messages().size(), 1u);
  EXPECT_TRUE(w.form.Messages()[0].starts_with("Cannot create file \"" + folder + "/39.txt\": "))
      << w.form.Messages()[0];
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "80") << "the count again after the message";
  const std::vector<std::string> names = FileNamesIn(w.folder.Path());
  EXPECT_EQ(names.size(), 40u);
  for (const std::string& name : FileNamesIn(twin.folder.Path())) {
    if (name == "39.txt") continue;
    EXPECT_TRUE(ReadBytes(w.folder / name) == ReadBytes(twin.folder / name)) << name;
  }
}

}  // namespace
}  // namespace halyard
