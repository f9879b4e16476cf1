#pragma once
// One generation run of the command line, from its parsed options to its exit status.

#include "options.h"

namespace halyard::cli {

// 0 every batch delivered, 1 a batch failed, 3 the run ended before its first batch or refused
// to overwrite a file, 128 + the signal that stopped it. Throws BadArgument for a value that
// names nothing on the form, before anything is made.
int RunDocuments(const Options& options);

}  // namespace halyard::cli
