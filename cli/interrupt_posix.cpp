#include "interrupt.h"

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "support/os.h"

namespace halyard::cli {
namespace {

volatile sig_atomic_t stopSignal = 0;
std::atomic<LastWords> lastWords{nullptr};

// After the first signal, SIGALRM every tenth of a second on the main thread, so that a wait
// the signal did not interrupt (one begun just after it, or in a thread it did not reach) is
// cut short too: with waits cancelled, the interrupted call is not called again.
timer_t reminder;
bool haveReminder = false;
volatile sig_atomic_t runOver = 0;
constexpr long kReminderNs = 100'000'000;

void OnReminder(int) {}

void OnSignal(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
    CancelWaits();
    if (haveReminder && runOver == 0) {
      const itimerspec every{{0, kReminderNs}, {0, kReminderNs}};
      timer_settime(reminder, 0, &every, nullptr);
    }
    return;
  }
  if (const LastWords said = lastWords.load()) said(signal);
  // The second: the default action ends the process as the signal does.
  struct sigaction restore {};
  restore.sa_handler = SIG_DFL;
  sigemptyset(&restore.sa_mask);
  sigaction(signal, &restore, nullptr);
  raise(signal);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = 0;  // a call that waits is interrupted, not restarted
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  struct sigaction reminded {};
  reminded.sa_handler = OnReminder;
  sigemptyset(&reminded.sa_mask);
  sigaction(SIGALRM, &reminded, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = SIGALRM;
  event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));  // sigev_notify_thread_id
  haveReminder = timer_create(CLOCK_MONOTONIC, &event, &reminder) == 0;

  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  sigaction(SIGPIPE, &ignored, nullptr);
}

int InterruptSignal() {
  return stopSignal;
}

void SetLastWords(LastWords said) {
  lastWords.store(said);
}

void RunOver() {
  runOver = 1;
  if (!haveReminder) return;
  const itimerspec never{};
  timer_settime(reminder, 0, &never, nullptr);
}

bool ErrorsOnTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

}  // namespace halyard::cli
