#include "interrupt.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace halyard::cli {
namespace {

volatile sig_atomic_t stopSignal = 0;

// The partial file's name, read by the handler only while `partialSet` says it is whole.
char partialName[PATH_MAX + 1];
volatile sig_atomic_t partialSet = 0;

void OnSignal(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
    return;
  }
  // The second: unlink is async-signal-safe, and the default action ends the process as the
  // signal does.
  if (partialSet) unlink(partialName);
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

void SetPartialFile(const std::filesystem::path& path) {
  partialSet = 0;
  const std::string& name = path.native();
  if (name.size() > PATH_MAX) return;
  std::memcpy(partialName, name.c_str(), name.size() + 1);
  partialSet = 1;
}

void ClearPartialFile() {
  partialSet = 0;
}

}  // namespace halyard::cli
