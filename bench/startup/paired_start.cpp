// Starts two programs in turn, in alternating order (A then B, then B then A), each to its end
// with its input and output on /dev/null, and tells the median wall time of each and the median
// of the per-pair ratios A / B, which the load of a shared machine moves far less than the
// times themselves.
//
//   paired_start [--pairs N] [--warmup N] -- PROGRAM_A ARGS... -- PROGRAM_B ARGS...

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds from the start of `argv` to its end; negative when it cannot start or fails.
double TimedRun(const std::vector<char*>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {}
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

void Tell(const char* what, const std::vector<double>& values, double scale, const char* unit) {
  std::printf("%-5s median %.3f %s (quartiles %.3f-%.3f)\n", what, Quantile(values, 0.5) * scale,
              unit, Quantile(values, 0.25) * scale, Quantile(values, 0.75) * scale);
}

int Usage() {
  std::fputs(
      "usage: paired_start [--pairs N] [--warmup N] -- PROGRAM_A ARGS... -- PROGRAM_B ARGS...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 200;
  int warmup = 10;
  int k = 1;
  for (; k < argc && std::string_view(argv[k]) != "--"; ++k) {
    const std::string_view option = argv[k];
    if (k + 1 >= argc) return Usage();
    if (option == "--pairs") {
      pairs = std::atoi(argv[++k]);
    } else if (option == "--warmup") {
      warmup = std::atoi(argv[++k]);
    } else {
      return Usage();
    }
  }
  std::vector<char*> commands[2];
  for (int side = 0; side < 2; ++side) {
    if (k >= argc || std::string_view(argv[k]) != "--") return Usage();
    for (++k; k < argc && std::string_view(argv[k]) != "--"; ++k) commands[side].push_back(argv[k]);
    if (commands[side].empty()) return Usage();
    commands[side].push_back(nullptr);
  }
  if (pairs < 1) return Usage();

  std::vector<double> times[2], ratios;
  for (int pair = -warmup; pair < pairs; ++pair) {
    double seconds[2];
    const int first = pair & 1;
    for (const int side : {first, 1 - first}) {
      seconds[side] = TimedRun(commands[side]);
      if (seconds[side] < 0) {
        std::fprintf(stderr, "paired_start: %s did not start or did not end with 0\n",
                     commands[side][0]);
        return 1;
      }
    }
    if (pair < 0) continue;
    for (const int side : {0, 1}) times[side].push_back(seconds[side]);
    ratios.push_back(seconds[0] / seconds[1]);
  }
  std::printf("%d pairs\n", pairs);
  Tell("A", times[0], 1000, "ms");
  Tell("B", times[1], 1000, "ms");
  Tell("A / B", ratios, 1, "");
  return 0;
}
