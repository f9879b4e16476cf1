// Ctrl-C and SIGTERM in a real run, and the progress line on a real terminal.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "cli_fixture.h"
#include "manifest/manifest_reader.h"
#include "support/os.h"

extern char** environ;

namespace halyard::test {
namespace {

using namespace std::chrono_literals;

// The command line started in the background, its output in files and its errors in a file
// or on a terminal.
class Started {
 public:
  Started(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
          int errFd = -1) {
    std::vector<char*> argv{const_cast<char*>(HALYARD_CLI)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    else
      posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    if (posix_spawn(&pid_, HALYARD_CLI, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Started() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // The raw wait status; a run still going after `bound` is killed.
  int Wait(std::chrono::seconds bound = std::chrono::seconds(30)) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the run did not end";
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
    waited_ = true;
    return status;
  }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
};

bool WaitFor(const fs::path& file) {
  for (int k = 0; k < 500 && !fs::exists(file); ++k) std::this_thread::sleep_for(10ms);
  return fs::exists(file);
}

// A slow random run: a pause after each batch, so that a signal lands between batches.
std::vector<std::string> SlowRun(const fs::path& target) {
  return {"--seed",     "31",  "--now",    "2026-12-18 09:05:07", "--count", "200", "--batch", "3",
          "--interval", "100", "--target", target.string()};
}

// The first signal stops the run after the batch under way: every file whole, the summary
// printed, the exit status 128 plus the signal.
TEST_F(CliTest, SigintAndSigtermStopAfterTheBatchUnderWay) {
  std::vector<std::string> reference = SlowRun(dir_ / "reference");
  reference[9] = "0";  // the pause draws nothing: the same documents, without waiting
  ASSERT_EQ(Run(reference).exitCode, 0);

  for (const auto& [signal, name, status] :
       {std::tuple{SIGINT, "SIGINT", 130}, std::tuple{SIGTERM, "SIGTERM", 143}}) {
    SCOPED_TRACE(name);
    const fs::path target = dir_ / name;
    Started run(SlowRun(target), dir_ / "stdout", dir_ / "stderr");
    ASSERT_TRUE(WaitFor(target / "2.txt"));
    run.Signal(signal);
    const int waited = run.Wait();
    ASSERT_TRUE(WIFEXITED(waited)) << "ended by signal " << WTERMSIG(waited);
    EXPECT_EQ(WEXITSTATUS(waited), status);

    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(target)) {
      ++files;
      EXPECT_EQ(Slurp(entry.path()), Slurp(dir_ / "reference" / entry.path().filename()))
          << entry.path();
    }
    EXPECT_GE(files, 2u);
    EXPECT_LT(files, 200u);
    const std::string out = Slurp(dir_ / "stdout");
    EXPECT_EQ(
        out.rfind(std::to_string(files * 3) + " documents, " + std::to_string(files) + " batches, ",
                  0),
        0u)
        << out;
    EXPECT_EQ(Slurp(dir_ / "stderr"), "halyard-cli: stopped by " + std::string(name) + " after " +
                                          std::to_string(files) + " batches of 200\n");
  }
}

// A run stopped by Ctrl-C closes its manifest with the summary of the batches it made, which
// its JSON summary tells too.
TEST_F(CliTest, ManifestOfAStoppedRunEndsWithItsSummary) {
  const fs::path manifest = dir_ / "m.jsonl";
  std::vector<std::string> args = SlowRun(dir_ / "out");
  args.insert(args.end(), {"--manifest", manifest.string(), "--summary", "json"});
  Started run(args, dir_ / "stdout", dir_ / "stderr");
  ASSERT_TRUE(WaitFor(dir_ / "out" / "2.txt"));
  run.Signal(SIGINT);
  const int waited = run.Wait();
  ASSERT_TRUE(WIFEXITED(waited));
  EXPECT_EQ(WEXITSTATUS(waited), 130);

  const std::int64_t files = static_cast<std::int64_t>(FileNamesIn(dir_ / "out").size());
  const Manifest m = ParseManifest(Slurp(manifest));
  EXPECT_TRUE(m.problems.empty()) << m.problems.front();
  ASSERT_TRUE(m.summary);
  EXPECT_EQ(m.summary->exit, 130);
  EXPECT_EQ(m.summary->batches, files);
  EXPECT_EQ(m.summary->delivered, files);
  EXPECT_EQ(m.summary->documents, 3 * files);
  EXPECT_EQ(static_cast<std::int64_t>(m.documents.size()), 3 * files);
  const std::string text = Slurp(manifest);
  EXPECT_EQ(text.rfind("{\"kind\":\"summary\""), text.rfind('\n', text.size() - 2) + 1);
  const nlohmann::json told = nlohmann::json::parse(Slurp(dir_ / "stdout"));
  EXPECT_EQ(told["ended"], "stopped");
  EXPECT_EQ(told["exit"], 130);
  EXPECT_EQ(told["batches"], files);
  EXPECT_EQ(told["documents"], 3 * files);

  // Its verdict tells the run was stopped; what it made passes when that is allowed.
  const std::string ended = manifest.string() + ": the run did not finish (exit 130); the " +
                            "manifest ends after batch " + std::to_string(files) + "\n";
  CliResult r = Run({"verify", "--manifest", manifest.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.rfind(ended, 0), 0u) << r.out;
  r = Run({"verify", "--manifest", manifest.string(), "--allow-unfinished"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, ended + std::to_string(3 * files) + " documents in " + std::to_string(files) +
                       " files: all pass\n");
}

// A run killed outright leaves a manifest without its summary: verify says so, and names the
// files of the run's folder that the manifest does not hold.
TEST_F(CliTest, ManifestOfAKilledRunIsUnfinished) {
  const fs::path manifest = dir_ / "m.jsonl";
  std::vector<std::string> args = SlowRun(dir_ / "out");
  args.insert(args.end(), {"--manifest", manifest.string()});
  Started run(args, dir_ / "stdout", dir_ / "stderr");
  ASSERT_TRUE(WaitFor(dir_ / "out" / "3.txt"));
  run.Signal(SIGKILL);
  run.Wait();
  // A file the run named after its last record, as a kill between the two would leave it.
  const std::int64_t files = static_cast<std::int64_t>(FileNamesIn(dir_ / "out").size());
  fs::copy_file(dir_ / "out" / "1.txt", dir_ / "out" / (std::to_string(files + 1) + ".txt"));

  const Manifest m = ParseManifest(Slurp(manifest));
  ASSERT_FALSE(m.summary);
  const std::string batches = std::to_string(m.batches.size());
  CliResult r = Run({"verify", "--manifest", manifest.string()});
  EXPECT_EQ(r.exitCode, 1);
  std::string unrecorded;
  for (std::int64_t n = static_cast<std::int64_t>(m.batches.size()) + 1; n <= files + 1; ++n)
    unrecorded +=
        (dir_ / "out" / (std::to_string(n) + ".txt")).string() + ": not in the manifest\n";
  EXPECT_EQ(
      r.out.rfind(manifest.string() + ": the run did not finish; the manifest ends after batch " +
                      batches + "\n" + unrecorded,
                  0),
      0u)
      << r.out;
  r = Run({"verify", "--manifest", manifest.string(), "--allow-unfinished"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

bool WaitForText(const fs::path& file, const std::string& text) {
  for (int k = 0; k < 1000; ++k) {
    if (fs::exists(file) && Slurp(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A port that no one reads keeps the hand-over waiting, in the open when no reader has the FIFO
// open, in a write when one has it open but reads nothing. The first signal ends the wait: that
// batch fails, told, and the run ends as a stop does, its summary and its manifest whole.
TEST_F(CliTest, TheFirstSignalEndsAWaitingOpenOrWrite) {
  for (const auto& [waiting, signal, name, status, told] :
       {std::tuple{"open", SIGINT, "SIGINT", 130, "Cannot open port"},
        std::tuple{"write", SIGTERM, "SIGTERM", 143, "Error writing"}}) {
    SCOPED_TRACE(waiting);
    const fs::path port = dir_ / (std::string(waiting) + ".port");
    ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
    FileDescriptor idle;  // a reader that reads nothing
    if (std::string(waiting) == "write")
      idle = FileDescriptor(open(port.c_str(), O_RDONLY | O_NONBLOCK));
    const fs::path manifest = dir_ / (std::string(waiting) + ".jsonl");
    // More than a pipe holds: the write waits once it is full.
    Started run({"--count", "3", "--batch", "99", "--channel", "port", "--target", port.string(),
                 "--manifest", manifest.string()},
                dir_ / "stdout", dir_ / "stderr");
    ASSERT_TRUE(WaitForText(manifest, "\"kind\":\"run\""));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(run.Running());
    run.Signal(signal);
    const int waited = run.Wait();
    ASSERT_TRUE(WIFEXITED(waited)) << "ended by signal " << WTERMSIG(waited);
    EXPECT_EQ(WEXITSTATUS(waited), status);
    EXPECT_EQ(Slurp(dir_ / "stderr"), "halyard-cli: " + std::string(told) + " \"" + port.string() +
                                          "\": Interrupted system call\nhalyard-cli: stopped by " +
                                          name + " after 1 batch of 3\n");
    EXPECT_EQ(Slurp(dir_ / "stdout").rfind("99 documents, 1 batch (1 failed), ", 0), 0u)
        << Slurp(dir_ / "stdout");
    const Manifest m = ParseManifest(Slurp(manifest));
    EXPECT_TRUE(m.problems.empty()) << m.problems.front();
    ASSERT_EQ(m.batches.size(), 1u);
    EXPECT_FALSE(m.batches[0].delivered);
    ASSERT_TRUE(m.summary);
    EXPECT_EQ(m.summary->exit, status);
  }
}

// A port whose reader goes away fails its batch, told in the system's words; the run goes on
// to the next batch, which a reader takes whole.
TEST_F(CliTest, APortWhoseReaderGoesAwayFailsThatBatchAlone) {
  const fs::path port = dir_ / "port", manifest = dir_ / "m.jsonl";
  ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
  Started run({"--seed", "5", "--count", "2", "--batch", "99", "--channel", "port", "--target",
               port.string(), "--manifest", manifest.string()},
              dir_ / "stdout", dir_ / "stderr");
  // The first batch: a few bytes read, and the reader gone.
  {
    FileDescriptor reader(open(port.c_str(), O_RDONLY));
    ASSERT_TRUE(reader);
    char some[100];
    ASSERT_GT(read(reader.Get(), some, sizeof some), 0);
  }
  ASSERT_TRUE(WaitForText(manifest, "\"kind\":\"batch\""));
  // The second: read to its end.
  std::string second;
  {
    FileDescriptor reader(open(port.c_str(), O_RDONLY));
    ASSERT_TRUE(reader);
    char buffer[65536];
    for (ssize_t n; (n = read(reader.Get(), buffer, sizeof buffer)) > 0;) second.append(buffer, n);
  }
  const int waited = run.Wait();
  ASSERT_TRUE(WIFEXITED(waited)) << "ended by signal " << WTERMSIG(waited);
  EXPECT_EQ(WEXITSTATUS(waited), 1);
  EXPECT_EQ(Slurp(dir_ / "stderr"), "halyard-cli: Error writing \"" + port.string() +
                                        "\": Broken pipe (the reader went away)\n");
  const Manifest m = ParseManifest(Slurp(manifest));
  ASSERT_EQ(m.batches.size(), 2u);
  EXPECT_FALSE(m.batches[0].delivered);
  EXPECT_GT(m.batches[0].bytes, 0u) << "the bytes the port took before its reader went";
  EXPECT_TRUE(m.batches[1].delivered);
  EXPECT_EQ(m.batches[1].bytes, second.size());
  ASSERT_TRUE(m.summary);
  EXPECT_EQ(m.summary->failed, 1);
}

// A second Ctrl-C ends the program at once, by the signal, in the middle of a long batch: the
// file it was writing goes with it, and the manifest ends with a summary of what it holds.
TEST_F(CliTest, SecondSigintEndsAtOnceAndLeavesTheManifestsSummary) {
  const fs::path manifest = dir_ / "m.jsonl";
  Started run({"--count", "3", "--batch", "40", "--lines", "999999", "--target",
               (dir_ / "out").string(), "--manifest", manifest.string()},
              dir_ / "stdout", dir_ / "stderr");
  ASSERT_TRUE(WaitForText(manifest, "\"kind\":\"run\""));
  run.Signal(SIGINT);
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(run.Running());  // the first waits for the batch under way
  run.Signal(SIGINT);
  const int waited = run.Wait();
  ASSERT_TRUE(WIFSIGNALED(waited));
  EXPECT_EQ(WTERMSIG(waited), SIGINT);
  EXPECT_EQ(Slurp(dir_ / "stdout"), "");
  EXPECT_EQ(FileNamesIn(dir_ / "out"), std::vector<std::string>{});
  const Manifest m = ParseManifest(Slurp(manifest));
  EXPECT_TRUE(m.problems.empty()) << m.problems.front();
  ASSERT_TRUE(m.summary);
  EXPECT_EQ(m.summary->exit, 130);
  EXPECT_EQ(m.summary->batches, 0);
  EXPECT_EQ(m.summary->documents, 0);
}

// On a terminal the progress shows done/total, the share, the rate and the time left, and is
// gone before the summary.
// What a program wrote to the terminal whose other end is `master`, until its last writer has
// closed it; `master` is closed then.
std::string ScreenOf(int master) {
  std::string screen;
  char buffer[512];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, n);
  close(master);
  return screen;
}

TEST_F(CliTest, ProgressOnATerminalIsClearedBeforeTheSummary) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::vector<std::string> args = SlowRun(dir_ / "out");
  args[5] = "8";  // count
  Started run(args, dir_ / "stdout", {}, slave);
  close(slave);
  const std::string screen = ScreenOf(master);
  const int waited = run.Wait();
  ASSERT_TRUE(WIFEXITED(waited));
  EXPECT_EQ(WEXITSTATUS(waited), 0);

  EXPECT_TRUE(std::regex_search(screen, std::regex("\r[0-9]+/24 documents, [0-9]+%, [0-9]+/s, "
                                                   "0:0[0-9] left")))
      << screen;
  // Blanked and the cursor back at the start of the line: nothing of it stays.
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.back(), '\r');
  const std::size_t blank = screen.find_last_not_of(' ', screen.size() - 2);
  EXPECT_EQ(screen[blank], '\r');
  EXPECT_EQ(Slurp(dir_ / "stdout").rfind("24 documents, 8 batches, ", 0), 0u);
}

// The progress line's total is every document the run's list makes: the types drawn, or the
// list of --mode all or specific as many times as --rounds says, times --batch. The port is a
// FIFO that its reader drains slowly at first, each batch more than the FIFO holds, so that the
// line is drawn.
TEST_F(CliTest, ProgressTotalIsTheDocumentsOfTheWholeList) {
  const struct {
    std::vector<std::string> args;
    int total;
  } cases[] = {
      {{"--count", "4", "--batch", "3"}, 12},
      {{"--type", "173", "--rounds", "3", "--batch", "2"}, 6},
      {{"--mode", "all", "--rounds", "2", "--batch", "2"}, 460},
  };
  for (const auto& c : cases) {
    const fs::path port = dir_ / "port";
    fs::remove(port);
    ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
    // Read and write: the FIFO has its reader from now on and never ends between batches.
    FileDescriptor fifo(open(port.c_str(), O_RDWR));
    ASSERT_TRUE(fifo);
    std::atomic<bool> over{false};
    std::thread reader([&] {
      char buffer[65536];
      for (int taken = 0; !over; ++taken) {
        if (taken < 4) std::this_thread::sleep_for(150ms);
        if (read(fifo.Get(), buffer, sizeof buffer) <= 0) break;
      }
    });
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // 600 item lines make a document of about 36 kB, a batch of two more than the 64 kB.
    std::vector<std::string> args = {"--channel",   "port",    "--target",
                                     port.string(), "--lines", "600"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Started run(args, dir_ / "stdout", {}, slave);
    close(slave);
    const std::string screen = ScreenOf(master);
    const int waited = run.Wait();
    over = true;
    WriteAll(FileDescriptor(open(port.c_str(), O_WRONLY | O_NONBLOCK)).Get(), "x");
    reader.join();
    ASSERT_TRUE(WIFEXITED(waited));
    EXPECT_EQ(WEXITSTATUS(waited), 0) << screen;
    const std::string total = std::to_string(c.total);
    EXPECT_TRUE(std::regex_search(screen, std::regex("\\r[0-9]+/" + total + " documents, ")))
        << total << ": " << screen;
    EXPECT_EQ(Slurp(dir_ / "stdout").rfind(total + " documents, ", 0), 0u)
        << Slurp(dir_ / "stdout");
  }
}

}  // namespace
}  // namespace halyard::test
