/*
 * Runs a program through fork and execv, with one pipe to its standard input and one from its
 * standard output. The constructor stores the pid and the parent's pipe ends, which the other
 * methods share. Once the child has been reaped, pid becomes -1 and the wait status stays, so
 * Finish after Ended still gives the exit code.
 */
#include "common/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace halyard::test {

struct ChildProcess::Process {
  pid_t pid = -1;
  int status = 0;
  int input = -1;
  int output = -1;

  void CloseInput() {
    if (input >= 0) ::close(input);
    input = -1;
  }

  int Wait() {
    // A signal may interrupt waitpid, so it is called again on EINTR. With no pid left the loop is
    // skipped and the stored status is decoded.
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

ChildProcess::ChildProcess(const std::vector<std::string>& argv, int fd3, int user)
    : process_(std::make_unique<Process>()) {
  int in[2], out[2];
  // O_CLOEXEC closes the original ends at execv, while the copies dup2 makes on 0 and 1 stay open.
  // A child that kept the input's write end would never see its input end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    if (fd3 >= 0) ::dup2(fd3, 3);
    // Groups and group id change first, since after setuid the process may no longer do so.
    if (user >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(user)) != 0 ||
                      ::setuid(static_cast<uid_t>(user)) != 0)) {
      ::_exit(126);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  process_->pid = pid;
  process_->input = in[1];
  process_->output = out[0];
}

ChildProcess::~ChildProcess() {
  if (process_->pid > 0) Finish();
  process_->CloseInput();
  if (process_->output >= 0) ::close(process_->output);
}

bool ChildProcess::Started() const {
  return process_->pid > 0;
}

std::string ChildProcess::ReadLine() {
  std::string line;
  char c;
  while (::read(process_->output, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

int ChildProcess::Finish() {
  // Closed before waiting, or a child reading to the end of its input would never end.
  process_->CloseInput();
  return process_->Wait();
}

bool ChildProcess::Ended() {
  if (process_->pid <= 0) return true;
  if (::waitpid(process_->pid, &process_->status, WNOHANG) != process_->pid) return false;
  process_->pid = -1;
  return true;
}

void ChildProcess::Kill() {
  ::kill(process_->pid, SIGKILL);
  process_->Wait();
  process_->CloseInput();
}

}  // namespace halyard::test
