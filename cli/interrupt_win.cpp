#include "interrupt.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "support/os.h"

namespace halyard::cli {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
std::atomic<LastWords> lastWords{nullptr};

// The runtime calls this on a thread of its own, the handler reset to the default.
void OnSignal(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
    CancelWaits();
    std::signal(signal, OnSignal);
    return;
  }
  if (const LastWords said = lastWords.load()) said(signal);
  std::_Exit(128 + signal);
}

}  // namespace

void InstallInterruptHandlers() {
  std::signal(SIGINT, OnSignal);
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

}  // namespace halyard::cli
