#pragma once
// Runs a piece of a test in a forked child process, for what must not touch the test process
// itself: dropped privileges, a file size limit. The child hands back one text through a pipe.
// And what a test running as root needs to let another user at its files, or to run a piece as
// an ordinary user.

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace halyard::test {

// The unprivileged user a root test gives itself up to, so that permissions bite.
inline constexpr uid_t kNobody = 65534;

// The text `body` returned in the child, or nothing when the child did not end normally.
inline std::optional<std::string> InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    const std::string text = body();
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// Whether the tests run as root, for whom permissions do not bite.
inline bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// In a child: gives up root for the unprivileged user "nobody", so that permissions bite.
// Returns an empty text on success, else what went wrong. Does nothing for another user.
inline std::string BecomeUnprivileged() {
  if (!RunningAsRoot()) return {};
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
    return "cannot drop root privileges";
  }
  return {};
}

// Runs `piece` as an ordinary user, where permissions bite: in a forked child given up to
// "nobody" when the tests run as root, in this process otherwise. The text the piece returns;
// "the child failed" when the child could not give up root or did not end normally.
inline std::string AsOrdinaryUser(const std::function<std::string()>& piece) {
  if (!RunningAsRoot()) return piece();
  const auto result = InChild([&] {
    if (!BecomeUnprivileged().empty()) ::_exit(126);
    return piece();
  });
  return result ? *result : "the child failed";
}

// Makes `user` (its user id and group id) the owner of a file or a folder and of all it holds;
// false when any of them could not be given. Links are given themselves, never followed.
inline bool GiveToUser(const std::filesystem::path& path, int user) {
  const auto give = [user](const std::filesystem::path& p) {
    return ::lchown(p.c_str(), static_cast<uid_t>(user), static_cast<gid_t>(user)) == 0;
  };
  bool given = give(path);
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(path, ec), end; !ec && it != end;
       it.increment(ec)) {
    given = give(it->path()) && given;
  }
  return given && !ec;
}

}  // namespace halyard::test
