// Ctrl-C, Ctrl-Break and the console's close during a real run: halyard-cli.exe on a console of
// its own, which the test joins to press Ctrl-C there. Wine's console sends no other event:
// GenerateConsoleCtrlEvent refuses Ctrl-Break with error 6, the Break key gives none, and
// closing its window ends the programs on it at once without calling their handlers. So those
// reach the program as Windows' console delivers every event: on a thread of the program's own
// that starts at kernel32's CtrlRoutine with the event, which calls the handlers the program
// installed.
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "cli_fixture.h"
#include "common/command_line_win.h"
#include "common/start_process_win.h"
#include "manifest/manifest_reader.h"

namespace halyard::test {
namespace {

using namespace std::chrono_literals;

// The command line started on a new console of its own, its output and errors in files. The
// test joins the console to press Ctrl-C there, ignoring it itself.
class ConsoleRun {
 public:
  ConsoleRun(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    STARTUPINFOW start{};
    start.cb = sizeof start;
    const HANDLE output = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                      CREATE_ALWAYS, 0, nullptr);
    const HANDLE errors = CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                      CREATE_ALWAYS, 0, nullptr);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = output;
    start.hStdError = errors;
    std::wstring command = CommandLine(HALYARD_CLI, args);
    PROCESS_INFORMATION started{};
    if (test::StartProcess(nullptr, command.data(), TRUE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                           &start, &started)) {
      CloseHandle(started.hThread);
      process_ = started.hProcess;
      id_ = started.dwProcessId;
    }
    CloseHandle(output);
    CloseHandle(errors);
  }
  ~ConsoleRun() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 9);
    CloseHandle(process_);
  }
  bool Started() const { return process_ != nullptr; }
  bool Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

  // Presses Ctrl-C on its console.
  bool CtrlC() const {
    return InConsole([] { return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE; });
  }
  // The console's event, delivered as the console delivers it; without waiting for the
  // handlers, which may hold the thread until the program ends.
  bool Deliver(DWORD event) const {
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine");
    if (!found) return false;
    const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(found));
    const HANDLE thread = CreateRemoteThread(process_, nullptr, 0, routine,
                                             reinterpret_cast<void*>(ULONG_PTR{event}), 0, nullptr);
    if (!thread) return false;
    CloseHandle(thread);
    return true;
  }
  // Its exit code; a run still going after `bound` is ended, and the case fails.
  DWORD Wait(std::chrono::milliseconds bound = 30s) {
    if (WaitForSingleObject(process_, static_cast<DWORD>(bound.count())) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the run did not end";
      TerminateProcess(process_, 9);
      WaitForSingleObject(process_, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  // Joins its console for the length of `step`, Ctrl-C ignored here.
  template <typename Step>
  bool InConsole(Step step) const {
    FreeConsole();
    if (!AttachConsole(id_)) return false;
    SetConsoleCtrlHandler(nullptr, TRUE);
    const bool done = step();
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
    return done;
  }

  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

bool WaitFor(const fs::path& file) {
  for (int k = 0; k < 1000 && !fs::exists(file); ++k) std::this_thread::sleep_for(10ms);
  return fs::exists(file);
}

// A long run into `dir`/out with its manifest `dir`/m.jsonl, started on a console of its own
// and shown to be writing its first batch's file, still under its part name.
std::unique_ptr<ConsoleRun> WritingItsFirstFile(const fs::path& dir) {
  auto run = std::make_unique<ConsoleRun>(
      std::vector<std::string>{"--count", "3", "--batch", "40", "--lines", "999999", "--target",
                               (dir / "out").string(), "--manifest", (dir / "m.jsonl").string()},
      dir / "stdout", dir / "stderr");
  if (!run->Started()) {
    ADD_FAILURE() << "the run did not start";
    return nullptr;
  }
  const auto writing = [&] {
    for (const std::string& name : FileNamesIn(dir / "out"))
      if (name.ends_with(".part")) return true;
    return false;
  };
  for (int k = 0; k < 1000 && !writing(); ++k) std::this_thread::sleep_for(10ms);
  if (!writing()) {
    ADD_FAILURE() << "no part file: " << testing::PrintToString(FileNamesIn(dir / "out"));
    return nullptr;
  }
  return run;
}

// A slow random run: a pause after each batch, so that Ctrl-C lands between batches.
std::vector<std::string> SlowRun(const fs::path& target) {
  return {"--seed",     "31",  "--now",    "2026-12-18 09:05:07", "--count", "200", "--batch", "3",
          "--interval", "100", "--target", target.string()};
}

// A run of SlowRun into `dir`/`name`, stopped by `press` once its third file is there, ends
// with `exit`, leaving the first files of the reference run (in `dir`/reference), whole, and
// its summary.
void StoppedAfterTheBatchUnderWay(const fs::path& dir, const std::string& name,
                                  const std::function<bool(const ConsoleRun&)>& press, DWORD exit,
                                  const std::string& signal) {
  const fs::path target = dir / name;
  ConsoleRun run(SlowRun(target), dir / "stdout", dir / "stderr");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(WaitFor(target / "3.txt"));
  ASSERT_TRUE(press(run));
  EXPECT_EQ(run.Wait(), exit);

  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(target)) {
    ++files;
    EXPECT_EQ(Slurp(entry.path()), Slurp(dir / "reference" / entry.path().filename()))
        << entry.path();
  }
  EXPECT_GE(files, 3u);
  EXPECT_LT(files, 200u);
  const std::string out = TextLines(Slurp(dir / "stdout"));
  EXPECT_EQ(
      out.rfind(std::to_string(files * 3) + " documents, " + std::to_string(files) + " batches, ",
                0),
      0u)
      << out;
  EXPECT_EQ(TextLines(Slurp(dir / "stderr")), "halyard-cli: stopped by " + signal + " after " +
                                                  std::to_string(files) + " batches of 200\n");
}

// Ctrl-C and Ctrl-Break stop the run after the batch under way, and so does the console's
// close, within the time Windows gives a program then: every file whole, the summary printed,
// the exit status of the signal.
TEST_F(CliTest, CtrlCCtrlBreakAndTheConsolesCloseStopAfterTheBatchUnderWay) {
  std::vector<std::string> reference = SlowRun(dir_ / "reference");
  reference[9] = "0";  // the pause draws nothing: the same documents, without waiting
  ASSERT_EQ(Run(reference).exitCode, 0);

  struct Case {
    const char* what;
    DWORD event;
    DWORD exit;
    const char* signal;
  };
  for (const Case& c : {Case{"Ctrl-C", CTRL_C_EVENT, 130, "SIGINT"},
                        Case{"Ctrl-Break", CTRL_BREAK_EVENT, 130, "SIGINT"},
                        Case{"close", CTRL_CLOSE_EVENT, 143, "SIGTERM"}}) {
    SCOPED_TRACE(c.what);
    const auto press = [&c](const ConsoleRun& run) {
      return c.event == CTRL_C_EVENT ? run.CtrlC() : run.Deliver(c.event);
    };
    StoppedAfterTheBatchUnderWay(dir_, c.what, press, c.exit, c.signal);
  }
}

// A close in the middle of a batch longer than the time Windows gives: the program ends itself
// before Windows would, as a second signal ends it, the file it was writing gone with it and the
// manifest ended with a summary of what it holds.
TEST_F(CliTest, AConsolesCloseDuringABatchTooLongForItsGraceEndsAsASecondSignalDoes) {
  const fs::path manifest = dir_ / "m.jsonl";
  const auto started = WritingItsFirstFile(dir_);
  ASSERT_TRUE(started);
  ConsoleRun& run = *started;
  ASSERT_TRUE(run.Deliver(CTRL_CLOSE_EVENT));
  EXPECT_EQ(run.Wait(), 143u);
  EXPECT_EQ(Slurp(dir_ / "stdout"), "");
  EXPECT_EQ(FileNamesIn(dir_ / "out"), std::vector<std::string>{});
  const Manifest m = ParseManifest(Slurp(manifest));
  ASSERT_TRUE(m.summary);
  EXPECT_EQ(m.summary->exit, 143);
  EXPECT_EQ(m.summary->batches, 0);
}

// A second Ctrl-C ends the program at once in the middle of a long batch: the file it was
// writing goes with it, and the manifest ends with a summary of what it holds.
TEST_F(CliTest, ASecondCtrlCEndsAtOnceAndLeavesNoFileBehind) {
  const fs::path manifest = dir_ / "m.jsonl";
  const auto started = WritingItsFirstFile(dir_);
  ASSERT_TRUE(started);
  ConsoleRun& run = *started;
  ASSERT_TRUE(run.CtrlC());
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(run.Running());  // the first waits for the batch under way
  ASSERT_TRUE(run.CtrlC());
  EXPECT_EQ(run.Wait(), 130u);
  EXPECT_EQ(Slurp(dir_ / "stdout"), "");
  EXPECT_EQ(FileNamesIn(dir_ / "out"), std::vector<std::string>{});
  const Manifest m = ParseManifest(Slurp(manifest));
  ASSERT_TRUE(m.summary);
  EXPECT_EQ(m.summary->exit, 130);
  EXPECT_EQ(m.summary->batches, 0);
}

}  // namespace
}  // namespace halyard::test
