#include "interrupt.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cwchar>

namespace halyard::cli {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

// The partial file's name, read by the handler only while `partialSet` says it is whole.
wchar_t partialName[32768];
volatile std::sig_atomic_t partialSet = 0;

// The runtime calls this on a thread of its own, the handler reset to the default.
void OnSignal(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
    std::signal(signal, OnSignal);
    return;
  }
  // The file may still be open in the run; deleted once its last handle closes, if at all.
  if (partialSet) DeleteFileW(partialName);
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

void SetPartialFile(const std::filesystem::path& path) {
  partialSet = 0;
  const std::wstring& name = path.native();
  if (name.size() >= std::size(partialName)) return;
  std::wmemcpy(partialName, name.c_str(), name.size() + 1);
  partialSet = 1;
}

void ClearPartialFile() {
  partialSet = 0;
}

}  // namespace halyard::cli
