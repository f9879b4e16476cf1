// halyard-cli.exe on a console window of its own on the display, as a tester runs it from a
// command prompt: its progress line shows there while the run goes, Ctrl-C typed on that window
// stops the run after the batch under way, and the line is gone before the summary.

#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/command_line_win.h"
#include "common/scratch_folder.h"
#include "common/start_process_win.h"
#include "window_win/window_driver.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

// The command line started on a new console, its output and errors on that console. The test
// joins the console to read its screen, taking no Ctrl-C itself.
class ConsoleProgram {
 public:
  explicit ConsoleProgram(const std::vector<std::string>& args) {
    STARTUPINFOW start{};
    start.cb = sizeof start;
    std::wstring command = CommandLine(HALYARD_CLI, args);
    PROCESS_INFORMATION started{};
    if (!StartProcess(nullptr, command.data(), FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &start,
                      &started))
      return;
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    FreeConsole();
    WaitUntil([&] { return AttachConsole(started.dwProcessId) != FALSE; });
    SetConsoleCtrlHandler(nullptr, TRUE);
    window_ = GetConsoleWindow();
  }
  ~ConsoleProgram() {
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 9);
    CloseHandle(process_);
  }
  ConsoleProgram(const ConsoleProgram&) = delete;
  ConsoleProgram& operator=(const ConsoleProgram&) = delete;

  // The console's window; null when the program did not start on one.
  HWND Window() const { return window_; }

  // The screen's lines down to the cursor's, each without its trailing blanks.
  std::vector<std::wstring> Screen() const {
    std::vector<std::wstring> lines;
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
      for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), {0, y},
                                    &read);
        line.resize(read);
        while (!line.empty() && line.back() == L' ') line.pop_back();
        lines.push_back(line);
      }
    }
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    return lines;
  }

  // Ctrl-C typed on the console's window, brought to the front first; whether it was there.
  bool TypeCtrlC() const {
    SetForegroundWindow(window_);
    if (!WaitUntil([&] { return GetForegroundWindow() == window_; })) return false;
    INPUT keys[4]{};
    const WORD pressed[4] = {VK_CONTROL, 'C', 'C', VK_CONTROL};
    for (int k = 0; k < 4; ++k) {
      keys[k].type = INPUT_KEYBOARD;
      keys[k].ki.wVk = pressed[k];
      keys[k].ki.wScan = static_cast<WORD>(MapVirtualKeyW(pressed[k], MAPVK_VK_TO_VSC));
      keys[k].ki.dwFlags = k < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    return SendInput(4, keys, sizeof(INPUT)) == 4;
  }

  // Its exit code; nothing when it still runs after the wait.
  std::optional<DWORD> WaitForExit() const {
    if (WaitForSingleObject(process_, kWaitMilliseconds) != WAIT_OBJECT_0) return {};
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  HANDLE process_ = nullptr;
  HWND window_ = nullptr;
};

bool IsProgress(const std::wstring& line) {
  static const std::wregex progress(
      L"[0-9]+/600 documents, [0-9]+%, [0-9]+/s, [0-9]+:[0-9]{2} left");
  return std::regex_search(line, progress);
}

TEST(ConsoleTest, TheProgressShowsOnAConsoleAndCtrlCTypedThereStopsAfterTheBatchUnderWay) {
  const ScratchFolder folder("console");
  // A pause after each batch, so that the run lasts and Ctrl-C lands between batches.
  ConsoleProgram run({"--seed", "31", "--now", "2026-12-18 09:05:07", "--count", "200", "--batch",
                      "3", "--interval", "100", "--target", (folder.Path() / "out").string()});
  ASSERT_NE(run.Window(), nullptr) << "no console window";
  std::vector<std::wstring> screen;
  const bool showing = WaitUntil([&] {
    screen = run.Screen();
    return screen.size() == 1 && IsProgress(screen[0]);
  });
  ASSERT_TRUE(showing) << "no progress line: " << Narrow(screen.empty() ? L"" : screen.back());
  ASSERT_TRUE(run.TypeCtrlC()) << "the console's window did not come to the front";
  EXPECT_EQ(run.WaitForExit(), std::optional<DWORD>(130));

  // The files the run made; on the screen the summary where the progress line was, then the
  // stop (the console's width may wrap the summary), nothing of the progress line.
  const std::size_t files = FileNamesIn(folder.Path() / "out").size();
  EXPECT_GE(files, 1u);
  EXPECT_LT(files, 200u);
  screen = run.Screen();
  std::string shown;
  for (const std::wstring& line : screen) shown += Narrow(line) + "\n";
  EXPECT_EQ(
      shown.rfind(std::to_string(files * 3) + " documents, " + std::to_string(files) + " batches, ",
                  0),
      0u)
      << shown;
  EXPECT_NE(shown.find("\nhalyard-cli: stopped by SIGINT after " + std::to_string(files) +
                       " batches of 200\n"),
            std::string::npos)
      << shown;
  for (const std::wstring& line : screen) EXPECT_FALSE(IsProgress(line)) << Narrow(line);
}

}  // namespace
}  // namespace halyard::test
