#pragma once
// SIGINT (Ctrl-C; in a Windows console Ctrl-Break too) and SIGTERM during a run: the first asks
// the run to stop after the batch under way, as Stop does in the window, and ends any wait the
// run is in (a port that no one reads, a FIFO without a reader): the call that waits fails, that
// batch with it, and the run ends as a stop does. A second ends the program at once, once its
// last words are said. The file being written then goes with the process: the file channel
// writes a document file without a name (or under a dot name no reader takes for a document)
// until it is whole. SIGPIPE never ends the
// program: a write to a pipe whose reader went away fails instead.

namespace halyard::cli {

void InstallInterruptHandlers();

// The signal that asked the run to stop; 0 while none has.
int InterruptSignal();

// What the second signal does before the program ends: a plain function that does only what a
// signal handler may (such as one write(2)), given the signal that ends the program. Null for
// nothing.
using LastWords = void (*)(int signal);
void SetLastWords(LastWords lastWords);

// The run is over: from now on a wait is no longer cut short by the first signal's reminders.
void RunOver();

// Whether standard error is the terminal the signals come from (on Windows a console, not a
// file, a pipe or NUL), where the progress line shows.
bool ErrorsOnTerminal();

}  // namespace halyard::cli
