#include "output/print/print_system.h"

namespace halyard {

// The Windows spooler refuses a job when it begins, and the painter then fails to begin, which
// the channel reports itself; there is nothing further to ask once the job was taken.
std::string RefusalOfLastJob() {
  return {};
}

}  // namespace halyard
