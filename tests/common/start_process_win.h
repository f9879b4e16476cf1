#pragma once
// Starts a process for a test, as CreateProcessW does, trying again where Wine's start of a
// process did not come through: Wine gives ERROR_INTERNAL_ERROR when the new process never
// reached its first instruction (its host process could not be made at that moment), which is
// no fault of the program, which never ran. At most three tries, each failed one said on the
// test's errors with its error code; any other failure is given at once.

#include <windows.h>

#include <cstdio>

namespace halyard::test {

inline BOOL StartProcess(const wchar_t* program, wchar_t* commandLine, BOOL inheritHandles,
                         DWORD flags, void* environment, const wchar_t* folder,
                         STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(program, commandLine, nullptr, nullptr, inheritHandles, flags, environment,
                       folder, startup, process))
      return TRUE;
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == kTries) {
      std::fprintf(stderr, "%ls could not be started: CreateProcessW error %lu\n",
                   program ? program : commandLine, error);
      SetLastError(error);
      return FALSE;
    }
    std::fprintf(stderr, "%ls did not start (CreateProcessW error %lu); trying again\n",
                 program ? program : commandLine, error);
    Sleep(100);
  }
}

}  // namespace halyard::test
