#include "interrupt.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>

namespace halyard::cli {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

// The runtime calls this on a thread of its own, the handler reset to the default.
void OnSignal(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
    std::signal(signal, OnSignal);
    return;
  }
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

}  // namespace halyard::cli
