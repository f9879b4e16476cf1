// guard_probe NAME [--wait-start]: acquires the instance guard NAME and writes "first",
// "running" or "failed CODE" on a line; then holds it until its standard input ends. With
// --wait-start it first waits for the end of descriptor 3, so that many copies can start at
// the same instant.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/guard/instance_guard.h"

namespace {

void WaitForEnd(int fd) {
  char buffer[64];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2 && std::strcmp(argv[2], "--wait-start") == 0) {
    WaitForEnd(3);
    ::close(3);
  }
  auto guard = halyard::InstanceGuard::Acquire(argv[1]);
  switch (guard->GetState()) {
    case halyard::InstanceGuard::State::kFirst: std::puts("first"); break;
    case halyard::InstanceGuard::State::kAlreadyRunning: std::puts("running"); break;
    case halyard::InstanceGuard::State::kFailed: std::printf("failed %u\n", guard->ErrorCode()); break;
  }
  std::fflush(stdout);
  WaitForEnd(0);
  return 0;
}
