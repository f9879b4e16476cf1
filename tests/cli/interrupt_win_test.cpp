// Ctrl-C in a Windows console during a real run: halyard-cli.exe on a console of its own, which
// the test joins to press Ctrl-C there.
#include <windows.h>

#include <chrono>
#include <thread>

#include "cli_fixture.h"
#include "common/command_line_win.h"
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
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                       nullptr, &start, &started)) {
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

// A slow random run: a pause after each batch, so that Ctrl-C lands between batches.
std::vector<std::string> SlowRun(const fs::path& target) {
  return {"--seed",     "31",  "--now",    "2026-12-18 09:05:07", "--count", "200", "--batch", "3",
          "--interval", "100", "--target", target.string()};
}

// Ctrl-C stops the run after the batch under way: every file whole, the summary printed, the
// exit status 130.
TEST_F(CliTest, CtrlCInAConsoleStopsAfterTheBatchUnderWay) {
  std::vector<std::string> reference = SlowRun(dir_ / "reference");
  reference[9] = "0";  // the pause draws nothing: the same documents, without waiting
  ASSERT_EQ(Run(reference).exitCode, 0);

  const fs::path target = dir_ / "stopped";
  ConsoleRun run(SlowRun(target), dir_ / "stdout", dir_ / "stderr");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(WaitFor(target / "3.txt"));
  ASSERT_TRUE(run.CtrlC());
  EXPECT_EQ(run.Wait(), 130u);

  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(target)) {
    ++files;
    EXPECT_EQ(Slurp(entry.path()), Slurp(dir_ / "reference" / entry.path().filename()))
        << entry.path();
  }
  EXPECT_GE(files, 3u);
  EXPECT_LT(files, 200u);
  const std::string out = TextLines(Slurp(dir_ / "stdout"));
  EXPECT_EQ(
      out.rfind(std::to_string(files * 3) + " documents, " + std::to_string(files) + " batches, ",
                0),
      0u)
      << out;
  EXPECT_EQ(TextLines(Slurp(dir_ / "stderr")),
            "halyard-cli: stopped by SIGINT after " + std::to_string(files) + " batches of 200\n");
}

// A second Ctrl-C ends the program at once in the middle of a long batch: the file it was
// writing goes with it, and the manifest ends with a summary of what it holds.
TEST_F(CliTest, ASecondCtrlCEndsAtOnceAndLeavesNoFileBehind) {
  const fs::path manifest = dir_ / "m.jsonl";
  ConsoleRun run({"--count", "3", "--batch", "40", "--lines", "999999", "--target",
                  (dir_ / "out").string(), "--manifest", manifest.string()},
                 dir_ / "stdout", dir_ / "stderr");
  ASSERT_TRUE(run.Started());
  // The first batch's file on its way, under its dot name.
  const auto writing = [&] {
    for (const std::string& name : FileNamesIn(dir_ / "out"))
      if (name.ends_with(".part")) return true;
    return false;
  };
  for (int k = 0; k < 1000 && !writing(); ++k) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(writing()) << testing::PrintToString(FileNamesIn(dir_ / "out"));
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
