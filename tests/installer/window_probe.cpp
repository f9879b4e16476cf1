// Starts an installed halyard.exe as a tester's shortcut does, waits for its window and, with a
// command after the program, runs that command while the window is open (an installer over the
// running copy). Prints what it saw, one line each, and ends the window with WM_CLOSE.
//
//   window_probe PROGRAM [COMMAND LINE...]
//
// Exit status 0 when the window opened and closed again, 1 when it did not (or the command
// could not run); the command's own exit code is printed as "command exit N".
#include <windows.h>

#include <cstdio>
#include <string>

#include "window_win/window_driver.h"
#include "common/start_process_win.h"

namespace {

// Runs `commandLine` and waits for it, at most two minutes: its exit code, or -1.
long RunCommand(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!halyard::test::StartProcess(nullptr, commandLine.data(), FALSE, 0, nullptr, nullptr,
                                   &startup, &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &code)) {
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return -1;
  }
  CloseHandle(process.hProcess);
  return static_cast<long>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: window_probe PROGRAM [COMMAND LINE...]\n", stderr);
    return 2;
  }
  halyard::test::WindowProgram program(argv[1]);
  if (!program.Started()) {
    std::printf("program did not start (error %lu)\n", GetLastError());
    return 1;
  }
  HWND window = program.WaitForWindow(L"Halyard");
  if (window == nullptr) {
    std::puts("no window");
    return 1;
  }
  std::puts("window open");
  std::fflush(stdout);

  int status = 0;
  if (argc > 2) {
    std::wstring commandLine;
    for (int i = 2; i < argc; ++i) {
      if (i > 2) commandLine += L' ';
      const std::wstring arg = argv[i];
      commandLine += arg.find(L' ') == std::wstring::npos ? arg : L'"' + arg + L'"';
    }
    const long code = RunCommand(commandLine);
    std::printf("command exit %ld\n", code);
    if (code == -1) status = 1;
  }
  const auto closed = program.Close(window);
  if (!closed) {
    std::puts("window did not close");
    return 1;
  }
  std::printf("window closed %lu\n", *closed);
  return status;
}
