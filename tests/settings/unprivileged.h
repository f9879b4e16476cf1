#pragma once
// Runs a piece of a test as an ordinary user, where permissions apply: in a child process as
// "nobody" when the tests run as root, in this process otherwise. The piece reports through
// the text it returns.

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace halyard::testing_support {

inline constexpr int kNobody = 65534;

inline bool RunningAsRoot() { return ::geteuid() == 0; }

inline std::string AsOrdinaryUser(const std::function<std::string()>& piece) {
  if (!RunningAsRoot()) return piece();
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
    const std::string result = piece();
    const bool written = ::write(out[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(out[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the child failed";
}

}  // namespace halyard::testing_support
