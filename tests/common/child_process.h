#pragma once
// A program the tests start as a process of its own, talking to it through its standard input
// (closed to tell it to end) and its standard output (read line by line).

#include <memory>
#include <string>
#include <vector>

namespace halyard::test {

class ChildProcess {
 public:
  // `argv` holds the program and its arguments (UTF-8). `fd3`, when given, becomes the child's
  // descriptor 3; `user`, when given (the tests must run as root), is the user id and group id
  // the child runs as, which must be able to reach the program (it ends with 127 when it
  // cannot, 126 when it cannot become that user). Windows has neither: there a child given one
  // does not start.
  explicit ChildProcess(const std::vector<std::string>& argv, int fd3 = -1, int user = -1);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // finishes it

  bool Started() const;

  // The next line it writes, without the line end (nor a carriage return before it); what
  // there is when it ends first.
  std::string ReadLine();

  // Ends its input and waits for it: its exit code, or 128 plus the signal that ended it (on
  // Windows, the status a crash ended it with).
  int Finish();

  // Whether it has ended, without waiting.
  bool Ended();

  // Ends it at once, as a crash would.
  void Kill();

 private:
  struct Process;
  std::unique_ptr<Process> process_;
};

}  // namespace halyard::test
