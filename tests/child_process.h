#pragma once
// A program the tests start as a process of its own, talking to it through its standard input
// (closed to tell it to end) and its standard output (read line by line).

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace halyard::testing_support {

class ChildProcess {
 public:
  // `fd3`, when given, becomes the child's descriptor 3. `user`, when given (the tests must
  // run as root), is the user id and group id the child runs as.
  explicit ChildProcess(const std::vector<std::string>& argv, int fd3 = -1, int user = -1) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      if (fd3 >= 0) ::dup2(fd3, 3);
      if (user >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(user)) != 0 ||
                        ::setuid(static_cast<uid_t>(user)) != 0)) {
        ::_exit(126);
      }
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pid_ > 0) Finish();
    if (output_ >= 0) ::close(output_);
  }

  bool Started() const { return pid_ > 0; }

  // The next line it writes, without the line end; what there is when it ends first.
  std::string ReadLine() {
    std::string line;
    char c;
    while (::read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // Ends its input and waits for it: its exit code, or 128 plus the signal that ended it.
  int Finish() {
    CloseInput();
    return Wait();
  }

  // Whether it has ended, without waiting.
  bool Ended() {
    if (pid_ <= 0) return true;
    if (::waitpid(pid_, &status_, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
  }

  void Kill() {
    ::kill(pid_, SIGKILL);
    Wait();
    CloseInput();
  }

 private:
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

  int Wait() {
    while (pid_ > 0 && ::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }

  pid_t pid_ = -1;
  int status_ = 0;
  int input_ = -1;
  int output_ = -1;
};

}  // namespace halyard::testing_support
