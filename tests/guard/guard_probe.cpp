// guard_probe NAME [--wait-start]: acquires the instance guard NAME and writes "first",
// "running" or "failed CODE" on a line; then holds it until its standard input ends. With
// --wait-start it first waits for the start signal, so that many copies can start at the same
// instant: the end of descriptor 3 here, on Windows the manual-reset event named by
// HALYARD_GUARD_START.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/guard/instance_guard.h"

namespace {

void WaitForStart() {
#ifdef _WIN32
  const char* name = std::getenv("HALYARD_GUARD_START");
  const HANDLE start = name ? OpenEventA(SYNCHRONIZE, FALSE, name) : nullptr;
  if (start) {
    WaitForSingleObject(start, INFINITE);
    CloseHandle(start);
  }
#else
  char buffer[64];
  while (::read(3, buffer, sizeof buffer) > 0) {}
  ::close(3);
#endif
}

void WaitForEndOfInput() {
  while (std::fgetc(stdin) != EOF) {}
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2 && std::strcmp(argv[2], "--wait-start") == 0) WaitForStart();
  auto guard = halyard::InstanceGuard::Acquire(argv[1]);
  switch (guard->GetState()) {
    case halyard::InstanceGuard::State::kFirst:
      std::puts("first");
      break;
    case halyard::InstanceGuard::State::kAlreadyRunning:
      std::puts("running");
      break;
    case halyard::InstanceGuard::State::kFailed:
      std::printf("failed %u\n", guard->ErrorCode());
      break;
  }
  std::fflush(stdout);
  WaitForEndOfInput();
  return 0;
}
