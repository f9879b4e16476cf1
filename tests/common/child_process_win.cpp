/*
 * Runs a child process on Windows with a pipe on its standard input and another on its standard
 * output, while its errors go to this process's own error stream. The constructor starts it,
 * ReadLine takes its output, and Finish, Ended and Kill all collect the exit code through one
 * Wait, which closes the process handle and keeps the code for later calls.
 */
#include "common/child_process.h"

#include <windows.h>

#include "common/command_line_win.h"
#include "common/start_process_win.h"

namespace halyard::test {

struct ChildProcess::Process {
  HANDLE process = nullptr;
  HANDLE input = nullptr;   // our end of its standard input
  HANDLE output = nullptr;  // our end of its standard output
  // Keeps Started() true after Wait() has cleared the handle.
  bool ended = false;
  DWORD code = 0;

  void CloseInput() {
    if (input) CloseHandle(input);
    input = nullptr;
  }

  int Wait() {
    // Already collected, or never started, which gives 0.
    if (!process) return static_cast<int>(code);
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    process = nullptr;
    ended = true;
    return static_cast<int>(code);
  }
};

ChildProcess::ChildProcess(const std::vector<std::string>& argv, int fd3, int user)
    : process_(std::make_unique<Process>()) {
  if (argv.empty() || fd3 >= 0 || user >= 0) return;
  // Pipe ends are created inheritable; ours are then excluded, since a child holding the write end
  // of its own input would never see that input end.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childInput = nullptr, childOutput = nullptr;
  if (!CreatePipe(&childInput, &process_->input, &inherit, 0)) return;
  if (!CreatePipe(&process_->output, &childOutput, &inherit, 0)) {
    CloseHandle(childInput);
    return;
  }
  // Our ends stay ours.
  SetHandleInformation(process_->input, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(process_->output, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  const std::wstring program = Wide(argv[0]);
  std::wstring line = CommandLine(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()));
  PROCESS_INFORMATION info{};
  if (StartProcess(program.c_str(), line.data(), TRUE, 0, nullptr, nullptr, &startup, &info)) {
    CloseHandle(info.hThread);
    process_->process = info.hProcess;
  }
  // With our copy of the child's output end left open, ReadLine would block instead of ending when
  // the child does.
  CloseHandle(childInput);
  CloseHandle(childOutput);
}

ChildProcess::~ChildProcess() {
  if (process_->process) Finish();
  process_->CloseInput();
  if (process_->output) CloseHandle(process_->output);
}

bool ChildProcess::Started() const {
  return process_->process != nullptr || process_->ended;
}

std::string ChildProcess::ReadLine() {
  std::string line;
  char c;
  DWORD n = 0;
  // Reading single bytes leaves whatever follows the line in the pipe for the next call.
  while (process_->output && ReadFile(process_->output, &c, 1, &n, nullptr) && n == 1 && c != '\n')
    line += c;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int ChildProcess::Finish() {
  // Must precede the unlimited wait: a child reading to the end of its input would otherwise never
  // exit.
  process_->CloseInput();
  return process_->Wait();
}

bool ChildProcess::Ended() {
  if (!process_->process) return true;
  if (WaitForSingleObject(process_->process, 0) != WAIT_OBJECT_0) return false;
  process_->Wait();
  return true;
}

void ChildProcess::Kill() {
  // Termination is only requested here, so the wait follows; the code becomes 1 unless the child
  // had already exited.
  if (process_->process) TerminateProcess(process_->process, 1);
  process_->Wait();
  process_->CloseInput();
}

}  // namespace halyard::test
