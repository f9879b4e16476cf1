#include "platform/guard/instance_guard.h"

#include <windows.h>

namespace halyard {

std::unique_ptr<InstanceGuard> InstanceGuard::Acquire(const std::string& name) {
  SetLastError(ERROR_SUCCESS);
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  const DWORD error = GetLastError();  // at once, before anything can change it
  const auto held = reinterpret_cast<std::intptr_t>(mutex);
  if (mutex && error == ERROR_SUCCESS) {
    return std::unique_ptr<InstanceGuard>(new InstanceGuard(State::kFirst, 0, held));
  }
  if (mutex && error == ERROR_ALREADY_EXISTS) {
    return std::unique_ptr<InstanceGuard>(new InstanceGuard(State::kAlreadyRunning, error, held));
  }
  if (mutex) CloseHandle(mutex);
  return std::unique_ptr<InstanceGuard>(new InstanceGuard(State::kFailed, error, 0));
}

InstanceGuard::~InstanceGuard() {
  if (held_ != 0) CloseHandle(reinterpret_cast<HANDLE>(held_));
}

}  // namespace halyard
