#include "interrupt.h"

#include <windows.h>

#include <atomic>
#include <csignal>

#include "support/os.h"

namespace halyard::cli {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
std::atomic<LastWords> lastWords{nullptr};

// The first asks the run to stop; the second ends the program at once, once its last words
// are said, with the exit status the signal gives elsewhere.
void Stop(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
    CancelWaits();
    return;
  }
  if (const LastWords said = lastWords.load()) said(signal);
  // At once: exiting as a program ends would wait for the locks of the runtime that the threads
  // writing files hold.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + signal));
}

// How long the run has, once the console closes, to finish its batch and tell its summary:
// Windows ends the program as soon as the handler returns, and about 5 s after the close in
// any case.
constexpr DWORD kCloseGraceMs = 4000;

// The console calls this on a thread of its own: Ctrl-C and Ctrl-Break are SIGINT, the
// console's window closing (or the user logging off, the system shutting down) SIGTERM.
// Handled, Ctrl-C and Ctrl-Break do not end the program; the others do once this returns, so
// it waits here for the run to end the program itself, and past the grace ends it as a second
// signal does, its last words said.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      Stop(SIGINT);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      Stop(SIGTERM);
      Sleep(kCloseGraceMs);
      Stop(SIGTERM);
      return TRUE;
    default:
      return FALSE;
  }
}

// raise() and the runtime's own: the runtime calls this with the handler reset to the default.
void OnSignal(int signal) {
  std::signal(signal, OnSignal);
  Stop(signal);
}

}  // namespace

void InstallInterruptHandlers() {
  // A program started with Ctrl-C ignored (CREATE_NEW_PROCESS_GROUP) takes it all the same.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  std::signal(SIGTERM, OnSignal);
}

int InterruptSignal() {
  return stopSignal;
}

void SetLastWords(LastWords said) {
  lastWords.store(said);
}

// Nothing reminds a wait here: the system's calls are not interrupted by a signal.
void RunOver() {}

bool ErrorsOnTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace halyard::cli
