// The three file channels driven by a whole run: SAP names and headers, empty batches, folders
// and devices that fail while the run goes on, a run killed in the middle of a batch, a file
// system that fills up, and two processes running into one folder.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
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
using test::ReadHeadings;
using test::RunWorld;
using test::WholeAgainst;

// Sets the controls of a RunWorld's form, presses its create button and checks the files, the
// messages, the status label and the RunSummary. Hooks on the form and the observer let a test
// step in while the run is under way. Runs that need less privilege, less memory or a small file
// system happen in a child and report as one string, while RunProcess starts those that are killed
// or overlap another run. Where whole contents matter, a twin world with the same settings makes
// the bytes to compare with.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FileChannelsRunTest, SapFilesTakeTwoRandomNumbersAndBeginWithTheHeaderThenTheFirstLine) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_SAP, true);
  w.form.SetText(Control::OFDOCS, "4");
  w.run.ButtonCreateClick();

  const std::vector<std::string> files = FileNamesIn(w.folder.Path());
  ASSERT_EQ(files.size(), 4u);
  const std::regex name(R"(([0-9]+)-([0-9]+)\.SAP)");
  for (const std::string& filename : files) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(filename, m, name)) << filename;
    // Each half of the name is a 15-bit number, so 32767 is the largest it can be.
    EXPECT_LE(std::stoi(m[1]), 32767) << filename;
    EXPECT_LE(std::stoi(m[2]), 32767) << filename;
    const std::string bytes = ReadBytes(w.folder / filename);
    ASSERT_TRUE(bytes.starts_with("SIGN\r\n")) << filename;
    // The search starts at 1 to pass over the header that stands at 0.
    EXPECT_EQ(bytes.find("SIGN", 1), std::string::npos) << "the header comes once";
    // The header "SIGN\r\n" is six bytes long; what follows must read as exactly one document.
    const auto docs = ReadHeadings(std::string_view(bytes).substr(6));
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(bytes.substr(6).starts_with(docs[0].name + " *****\r\n"))
        << "the first line follows at once";
  }

  // The same world runs again, so a file number used up by the four SAP files would show here as
  // 5.txt.
  w.form.SetChecked(Control::OUT_ASCII, true);
  w.run.ButtonCreateClick();
  EXPECT_TRUE(fs::exists(w.folder / "1.txt")) << "SAP files use no file number";
}

// A name drawn again for every batch (the random source set back before each name is drawn) is
// used once: each later batch draws on until a name is free, and every batch keeps its file,
// with one writer or several. A name that is taken is passed over too, its file left alone.
TEST(FileChannelsRunTest, ASapNameUsedOrTakenIsDrawnAgainAndNoFileIsLost) {
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(std::to_string(jobs) + " writers");
    RunWorld w(true, 7, jobs);
    w.form.SetChecked(Control::OUT_SAP, true);
    w.form.SetText(Control::OFDOCS, "5");
    w.form.SetText(Control::OFBATCH, "1");
    // With one document a batch, each batch draws its name from the start of the same sequence.
    // The second batch meets the first name again and moves on to the second; the third passes
    // over three names and takes the fourth.
    w.observer.composed = [&](const ComposedDocument&) { w.random.Seed(99); };
    // A second source with the same seed foretells the names the run will draw.
    Random names(99);
    std::vector<std::string> drawn;
    // Five batches need five names, and one more is passed over because its file exists.
    for (int k = 0; k < 6; ++k) {
      // The first number is drawn in a statement of its own because the operands of + may be
      // evaluated in either order, which could swap the halves.
      const std::int32_t first = names.Value15();
      drawn.push_back(std::to_string(first) + "-" + std::to_string(names.Value15()) + ".SAP");
    }
    // The third name is taken by a file there already.
    test::WriteBytes(w.folder / drawn[2], "earlier");
    // This looks at the folder alone. A batch still with a writer may not have its file under its
    // name yet, so with four writers the names already given out must be remembered as well.
    w.sapNameTaken = [&](const std::string& target) { return fs::exists(target); };
    std::vector<std::string> targets;
    w.observer.delivered = [&](const DeliveredBatch& b) { targets.emplace_back(b.target); };

    const RunSummary summary = w.run.ButtonCreateClick();
    EXPECT_EQ(summary.failedBatches, 0);
    // The earlier file under the third name belongs to the folder's contents too, so all six names
    // are expected.
    std::vector<std::string> expected = drawn;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNamesIn(w.folder.Path()), expected);
    EXPECT_EQ(ReadBytes(w.folder / drawn[2]), "earlier");
    const std::vector<std::string> used = {w.folder / drawn[0], w.folder / drawn[1],
                                           w.folder / drawn[3], w.folder / drawn[4],
                                           w.folder / drawn[5]};
    EXPECT_EQ(targets, used) << "the names used, in the order of the batches";
    // Each batch holds a document with its own number, so fewer than five different numbers would
    // mean that one batch's text stands in two files.
    std::set<std::int64_t> numbers;
    for (const std::string& target : used)
      numbers.insert(ReadHeadings(ReadBytes(target).substr(6)).at(0).number);
    EXPECT_EQ(numbers.size(), 5u) << "each file its own batch";
  }
}

TEST(FileChannelsRunTest, EmptyBatchesStillMakeTheirTargetsAndUseFileNumbers) {
  // A size of zero and a text that is no number must both give batches without documents.
  for (const char* batchSize : {"0", "none"}) {
    SCOPED_TRACE(batchSize);
    RunWorld w;
    w.form.SetText(Control::OFDOCS, "2");
    w.form.SetText(Control::OFBATCH, batchSize);
    w.run.ButtonCreateClick();
    EXPECT_EQ(FileNamesIn(w.folder.Path()), (std::vector<std::string>{"1.txt", "2.txt"}));
    EXPECT_EQ(fs::file_size(w.folder / "2.txt"), 0u);
    // Two files were made but no document, so the label counts documents, not files.
    EXPECT_EQ(w.form.Text(Control::LabelStatus), "0");

    w.form.SetChecked(Control::OUT_SAP, true);
    w.form.SetText(Control::OFBATCH, batchSize);
    w.run.ButtonCreateClick();
    // The two text files of the first run are still in the folder, so only the SAP files are
    // looked at.
    for (const std::string& file : FileNamesIn(w.folder.Path())) {
      if (file.ends_with(".SAP")) {
        EXPECT_EQ(ReadBytes(w.folder / file), "SIGN\r\n");
      }
    }
  }
}

TEST(FileChannelsRunTest, FolderRemovedDuringTheRunIsReportedForEachLaterBatchAndTheRunGoesOn) {
  RunWorld w;
  // This folder does not exist yet; the run makes it at its start, which is why the first batch
  // succeeds.
  const std::string folder = w.folder / "out";
  w.form.SetText(Control::OUTPRINTER, folder + "/");  // used as typed: a separator more
  w.form.SetText(Control::OFDOCS, "3");
  // The events are handled between batches, so 1.txt is finished and then removed together with
  // its folder, and the second batch is the first to fail.
  w.form.OnPendingEvents([&] { fs::remove_all(folder); });
  std::vector<std::string> labelsWhileShown;
  // The label is read while the message is up, because by the end of the run it shows the count
  // instead.
  w.form.OnMessage(
      [&](std::string_view) { labelsWhileShown.push_back(w.form.Text(Control::LabelStatus)); });

  const RunSummary summary = w.run.ButtonCreateClick();

  EXPECT_EQ(Joined(w.form.Messages()), "Cannot create file \"" + folder +
                                           "//2.txt\": No such file or directory\n"
                                           "Cannot create file \"" +
                                           folder + "//3.txt\": No such file or directory\n");
  EXPECT_EQ(labelsWhileShown, (std::vector<std::string>{"Ascii out on " + folder + "//2.txt",
                                                        "Ascii out on " + folder + "//3.txt"}));
  EXPECT_FALSE(fs::exists(folder)) << "not created again by the run";
  // A failed batch still counts as a batch, so the total stays at three.
  EXPECT_EQ(summary.batches, 3);
  EXPECT_EQ(summary.failedBatches, 2);
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "3");
}

TEST(FileChannelsRunTest, ReadOnlyFolderEndsTheRunBeforeItsFirstBatchAsTheSystemSays) {
  RunWorld w;
  const std::string locked = w.folder / "locked";
  fs::create_directory(locked);
  // Execute permission alone lets the unprivileged child pass through this folder to the locked
  // one without listing it or creating anything in it.
  fs::permissions(w.folder.Path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // Nobody gets write permission, but the folder can still be entered and read, so it is the
  // writing that fails.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  w.form.SetChecked(Control::DOCAUTORESET, false);
  w.form.SetText(Control::OUTPRINTER, locked);
  w.form.SetText(Control::OFDOCS, "2");

  // Root passes over permission bits, so the run has to happen in a child that has given up its
  // privilege.
  const auto messages = InChild([&] {
    if (std::string failure = test::BecomeUnprivileged(); !failure.empty())
      return "skip: " + failure;
    const RunSummary summary = w.run.ButtonCreateClick();
    // The first run finds its folder but cannot write into it; this one names a folder that would
    // have to be made inside the locked one, which fails with the other message.
    w.form.SetText(Control::OUTPRINTER, locked + "/below");
    w.run.ButtonCreateClick();
    return Joined(w.form.Messages()) + "batches " + std::to_string(summary.batches);
  });
  ASSERT_TRUE(messages.has_value());
  if (messages->starts_with("skip: ")) GTEST_SKIP() << messages->substr(6);
  // The count is that of the first run: zero batches means the folder was refused before any batch
  // was begun.
  EXPECT_EQ(*messages, "Cannot write into the output folder \"" + locked +
                           "\": Permission denied\n"
                           "Could not create " +
                           locked + "/below: Permission denied\nbatches 0");
  EXPECT_TRUE(FilesIn(locked).empty());
}

TEST(FileChannelsRunTest, FullDiskAsThePortIsReportedWithTheSystemsMessageForEachBatch) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_DOSPORT, true);
  w.form.SetChecked(Control::DOCAUTORESET, false);
  w.form.SetText(Control::OUTPRINTER, "/dev/full");
  w.form.SetText(Control::OFDOCS, "2");
  const RunSummary full = w.run.ButtonCreateClick();
  EXPECT_EQ(Joined(w.form.Messages()),
            "Error writing \"/dev/full\": No space left on device\n"
            "Error writing \"/dev/full\": No space left on device\n");
  EXPECT_EQ(full.batches, 2);
  EXPECT_EQ(full.failedBatches, 2);
  // Bytes are counted for delivered batches only.
  EXPECT_EQ(full.bytes, 0u);
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "2");

  w.form.SetText(Control::OUTPRINTER, "/dev/null");
  const RunSummary taken = w.run.ButtonCreateClick();
  // The form keeps its messages across runs, so the two from the full device are still there and
  // the total must not grow.
  EXPECT_EQ(w.form.Messages().size(), 2u) << "no new message";
  EXPECT_EQ(taken.failedBatches, 0);
  EXPECT_GT(taken.bytes, 0u);
}

TEST(FileChannelsRunTest, PortThatDoesNotExistIsReportedForEachBatchAndNeverMade) {
  RunWorld w;
  const std::string port = w.folder / "lp2";
  w.form.SetChecked(Control::OUT_DOSPORT, true);
  w.form.SetText(Control::OUTPRINTER, port);
  w.form.SetText(Control::OFDOCS, "2");
  const RunSummary summary = w.run.ButtonCreateClick();
  const std::string missing = "No such port \"" + port + "\": No such file or directory\n";
  // The same message twice shows that the first failure does not end the run, and that the second
  // batch tries the port anew.
  EXPECT_EQ(Joined(w.form.Messages()), missing + missing);
  EXPECT_EQ(summary.failedBatches, 2);
  EXPECT_TRUE(fs::is_empty(w.folder.Path()));
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro and Clang through __has_feature. That one is asked
// in a nested #if, because a preprocessor that lacks it could not parse the call even behind a
// defined() test on the same line.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(FileChannelsRunTest, DocumentBeyondMemoryEndsTheRunWithTheLineCountNamedAndLeavesNoFile) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs no limit on memory";
  RunWorld w;
  w.form.SetText(Control::OFDOCS, "3");
  w.form.SetText(Control::OFLINES, "20000000");  // 1.2 GB
  const auto outcome = InChild([&] {
    // 512 MiB is less than half of what one such document takes, at about 60 bytes a line. The
    // limit is set in the child so that the test process keeps its own memory.
    constexpr rlim_t kMemory = rlim_t{512} << 20;
    const rlimit limit{kMemory, kMemory};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return std::string("cannot limit the memory");
    const RunSummary summary = w.run.ButtonCreateClick();
    return Joined(w.form.Messages()) + "batches " + std::to_string(summary.batches) + ", failed " +
           std::to_string(summary.failedBatches) + ", documents " +
           std::to_string(summary.documents) + ", label \"" + w.form.Text(Control::LabelStatus) +
           "\"";
  });
  ASSERT_TRUE(outcome.has_value());
  // Unlike a failing folder or device, this ends the run: three batches were asked for, one was
  // begun, and no document was counted or shown in the label.
  EXPECT_EQ(*outcome,
            "Not enough memory for a document of 20000000 item lines\n"
            "batches 1, failed 1, documents 0, label \"\"");
  EXPECT_TRUE(fs::is_empty(w.folder.Path())) << "the batch's own file is removed";
}

// A run in a process of its own, started with fork: it shares nothing with the test process
// but what was made before, and ends without running the test's destructors.
class RunProcess {
 public:
  // In the child, fork returns 0 and the constructor never returns: the body's result becomes the
  // exit code. The parent goes on with the child's id, or with -1 when fork failed, which Started
  // tells.
  explicit RunProcess(const std::function<int()>& body) : pid_(::fork()) {
    if (pid_ == 0) ::_exit(body());
  }
  // A failed assertion can leave the test early, so a child not yet waited for is killed and
  // reaped here.
  ~RunProcess() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Needs a started process, because kill with the id -1 addresses every process the user may
  // signal. It does not reap the child; Wait must still follow.
  void Kill() { ::kill(pid_, SIGKILL); }
  // The exit code, or 128 and the signal that ended it.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    // SIGKILL is 9, so a killed child gives 137, which cannot be mistaken for the small codes the
    // bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_;
  // Once waited for, the id may be given to another process, so the destructor must not signal it
  // again.
  bool waited_ = false;
};

// How far process `pid` has written into a file it holds open in `folder` (with a name or
// without one); 0 when it holds none.
std::int64_t WrittenIntoFolder(pid_t pid, const fs::path& folder) {
  // The system lists here one link for each descriptor the process has open.
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fds, ec)) {
    const fs::path file = fs::read_symlink(entry.path(), ec);
    // A descriptor can be closed between the listing and this read, in which case it is passed
    // over. A file without a name still shows a path in its folder, so comparing the parent finds
    // both kinds.
    if (ec || file.parent_path() != folder) continue;
    const std::string info =
        ReadBytes("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
    // The first line holds the descriptor's position after "pos:"; stoll skips the white space
    // before the number. For a file written from start to end, the position is the number of bytes
    // written.
    if (info.starts_with("pos:")) return std::stoll(info.substr(4));
  }
  return 0;
}

// Large batches: 20 documents of 20,000 item lines, 24 MB a file.
void LargeBatches(RunWorld& w, const char* batches) {
  // OFDOCS counts the batches and OFBATCH the documents in each. 20 documents of 20,000 lines at
  // about 60 bytes a line make the 24 MB.
  w.form.SetText(Control::OFDOCS, batches);
  w.form.SetText(Control::OFBATCH, "20");
  w.form.SetText(Control::OFLINES, "20000");
}

TEST(FileChannelsRunTest, RunKilledInTheMiddleOfABatchLeavesOnlyWholeDocumentsUnderTheirNames) {
  RunWorld w;  // seed 7 and a still clock: a twin makes the same bytes
  // Fifty batches come to about 1.2 GB, which leaves ample time to catch the run at work.
  LargeBatches(w, "50");
  RunProcess child([&] {
    w.run.ButtonCreateClick();
    return 0;
  });
  ASSERT_TRUE(child.Started());

  // Killed once two batches are done and the third is well under way: its file, open in the
  // child, holds more than 4 MB.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool inTheMiddle = false;
  while (!inTheMiddle && std::chrono::steady_clock::now() < deadline) {
    // 2.txt appears only when the second batch is complete, and more than 4 of 24 MB written puts
    // the kill well inside a later one.
    inTheMiddle = fs::exists(w.folder / "2.txt") &&
                  WrittenIntoFolder(child.Pid(), w.folder.Path()) > 4'000'000;
    if (!inTheMiddle) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  child.Kill();
  // A run that had finished by itself would give 0 here.
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
  // Checked only after the kill and the wait, so that a run that never got there in time is ended
  // as well.
  ASSERT_TRUE(inTheMiddle) << "the run never got under way";

  std::vector<std::string> documents, parts;
  for (const std::string& name : FileNamesIn(w.folder.Path())) {
    (name.ends_with(".txt") ? documents : parts).push_back(name);
  }
  // More than two may be finished, because the child goes on working between the last look and the
  // kill.
  ASSERT_GE(documents.size(), 2u);
  // The batch under way is gone with the process, or has a dot name.
  ASSERT_LE(parts.size(), 1u);
  for (const std::string& part : parts) {
    EXPECT_TRUE(std::regex_match(part, std::regex(R"(\.halyard-[0-9]+-[0-9]+\.part)"))) << part;
  }

  // The same run, stopped after as many batches as the killed one finished.
  RunWorld twin;
  LargeBatches(twin, "50");
  const std::size_t finished = documents.size();
  // The events are handled once after each batch, so stopping at the turn that equals the number
  // of finished files makes the twin end with just as many.
  twin.form.OnPendingEvents([&] {
    if (static_cast<std::size_t>(twin.form.EventTurns()) == finished) twin.run.ButtonStopClick();
  });
  twin.run.ButtonCreateClick();
  EXPECT_EQ(FileNamesIn(twin.folder.Path()).size(), finished);
  for (const std::string& name : documents) {
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files of 24 MB on a mismatch.
    EXPECT_TRUE(ReadBytes(w.folder / name) == ReadBytes(twin.folder / name))
        << name << " is not the whole document";
  }
}

TEST(FileChannelsRunTest, FullFileSystemLeavesTheWholeDocumentsAndNoPartOfTheOthers) {
  RunWorld w;
  RunWorld twin;
  for (RunWorld* world : {&w, &twin}) {
    world->form.SetText(Control::OFDOCS, "5");
    // 300 lines at about 60 bytes make 18 kB, which takes five pages of 4 kB. The 64 kB are
    // sixteen pages: three files use fifteen, and the fourth finds one left.
    world->form.SetText(Control::OFLINES, "300");  // 18 kB, five pages of memory a file
  }
  const std::string small = w.folder / "small";
  fs::create_directory(small);
  w.form.SetText(Control::OUTPRINTER, small);

  // A file system of 64 kB of its own, seen by the child alone and gone with it.
  const auto outcome = OnSmallFileSystem(small, "64k", [&] {
    const RunSummary summary = w.run.ButtonCreateClick();
    // The twin writes into its own scratch folder, outside the small file system, so all its
    // documents are whole and can serve as the measure.
    twin.run.ButtonCreateClick();
    return Joined(w.form.Messages()) + WholeAgainst(small, twin.folder.Path()) + "failed " +
           std::to_string(summary.failedBatches);
  });
  ASSERT_TRUE(outcome.has_value());
  if (outcome->starts_with("skip: ")) GTEST_SKIP() << outcome->substr(6);
  const std::string full = "\": No space left on device\n";
  // The fifth batch fails just as the fourth did, with a single page free. The listing names three
  // files only, so neither failed batch left a part behind.
  EXPECT_EQ(*outcome, "Error writing \"" + small + "/4.txt" + full + "Error writing \"" + small +
                          "/5.txt" + full + "1.txt whole\n2.txt whole\n3.txt whole\nfailed 2");
}

TEST(FileChannelsRunTest, RunInAnotherProcessIntoTheFolderIsRefusedAndTheFirstLosesNothing) {
  RunWorld first;
  first.form.SetText(Control::OFDOCS, "3");
  first.form.SetText(Control::OFBATCH, "2");
  RunWorld second;
  // Both runs are pointed at one folder, the second by its typed path.
  second.form.SetText(Control::OUTPRINTER, first.folder.Text());

  // The first run, in its own process, waits after its first batch until the second has tried.
  int started[2], tried[2];
  // One pipe carries word from the child that its first batch is done, the other carries word back
  // that the second run has tried.
  ASSERT_EQ(::pipe(started), 0);
  ASSERT_EQ(::pipe(tried), 0);
  first.form.OnPendingEvents([&] {
    // Only the first turn waits; the later ones return at once, so the run can finish.
    if (first.form.EventTurns() != 1) return;
    char go = 0;
    // The write wakes the parent, and the read then holds the child in the middle of its run, with
    // the folder still in use. Exit code 4 stands for a failed pipe, 5 for a run that did not
    // deliver its three batches.
    if (::write(started[1], "1", 1) != 1 || ::read(tried[0], &go, 1) != 1) ::_exit(4);
  });
  RunProcess child([&] {
    const RunSummary summary = first.run.ButtonCreateClick();
    return summary.batches == 3 && summary.failedBatches == 0 ? 0 : 5;
  });
  ASSERT_TRUE(child.Started());
  char signal = 0;
  // Blocks until the first run has finished a batch, so the second cannot get to the folder before
  // it.
  ASSERT_EQ(::read(started[0], &signal, 1), 1);
  const RunSummary refused = second.run.ButtonCreateClick();
  // Sent only after the second run has returned; any earlier, the first might end and free the
  // folder before the attempt.
  ASSERT_EQ(::write(tried[1], "1", 1), 1);
  EXPECT_EQ(child.Wait(), 0);

  EXPECT_FALSE(refused.started);
  // The refusal is the only message, so the second run did not go on to try its batches.
  EXPECT_EQ(second.form.Messages(),
            std::vector<std::string>{"The output folder \"" + first.folder.Text() +
                                     "\" is already in use by another run"});
  EXPECT_EQ(FileNamesIn(first.folder.Path()),
            (std::vector<std::string>{"1.txt", "2.txt", "3.txt"}));
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
    // Two documents in each file show that the refused run neither replaced nor cut short what the
    // first one wrote, before or after the attempt.
    EXPECT_EQ(ReadHeadings(ReadBytes(first.folder / name)).size(), 2u) << name;
  }
  for (int fd : {started[0], started[1], tried[0], tried[1]}) ::close(fd);
}

}  // namespace
}  // namespace halyard
