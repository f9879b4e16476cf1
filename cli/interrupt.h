#pragma once
// SIGINT (Ctrl-C) and SIGTERM during a run: the first asks the run to stop after the batch under
// way, as Stop does in the window; a second ends the program at once. The file being written
// then goes with the process: the file channel writes a document file without a name (or under
// a dot name no reader takes for a document) until it is whole.

namespace halyard::cli {

void InstallInterruptHandlers();

// The signal that asked the run to stop; 0 while none has.
int InterruptSignal();

}  // namespace halyard::cli
