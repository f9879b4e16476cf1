#pragma once
// Runs a piece of a test as an ordinary user, where permissions apply: in a child process as
// "nobody" when the tests run as root, in this process otherwise. The piece reports through
// the text it returns.

#include <unistd.h>

#include <functional>
#include <string>

#include "common/forked_child.h"

namespace halyard::test {

inline bool RunningAsRoot() {
  return ::geteuid() == 0;
}

inline std::string AsOrdinaryUser(const std::function<std::string()>& piece) {
  if (!RunningAsRoot()) return piece();
  const auto result = InChild([&] {
    if (!BecomeUnprivileged().empty()) ::_exit(126);
    return piece();
  });
  return result ? *result : "the child failed";
}

}  // namespace halyard::test
