#pragma once
// SIGINT (Ctrl-C) and SIGTERM during a run: the first asks the run to stop after the batch under
// way, as Stop does in the window; a second ends the program at once, removing the file that is
// being written so that no half-written document stays behind.

#include <filesystem>

namespace halyard::cli {

void InstallInterruptHandlers();

// The signal that asked the run to stop; 0 while none has.
int InterruptSignal();

// The file being written from now on, which a second signal removes; ClearPartialFile once it
// is whole. Not to be called from a signal handler.
void SetPartialFile(const std::filesystem::path& path);
void ClearPartialFile();

}  // namespace halyard::cli
