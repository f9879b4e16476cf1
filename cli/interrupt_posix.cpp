#include "interrupt.h"

#include <signal.h>

namespace halyard::cli {
namespace {

volatile sig_atomic_t stopSignal = 0;

void OnSignal(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
    return;
  }
  // The second: the default action ends the process as the signal does.
  struct sigaction restore {};
  restore.sa_handler = SIG_DFL;
  sigemptyset(&restore.sa_mask);
  sigaction(signal, &restore, nullptr);
  raise(signal);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;  // a write under way goes on to its end
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal() {
  return stopSignal;
}

}  // namespace halyard::cli
