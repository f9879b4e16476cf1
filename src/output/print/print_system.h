#pragma once
// What the desktop's print system said about the last job handed to it.

#include <string>

namespace halyard {

// Empty when the print system took the job this thread handed it last; otherwise the print
// system's own message (a queue that does not accept jobs, a printer that no longer exists).
// Qt's painter reports success either way, so this is the only word on the job's fate.
std::string RefusalOfLastJob();

}  // namespace halyard
