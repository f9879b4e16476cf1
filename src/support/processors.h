#pragma once
// How many processors this process may run on: on Linux those its affinity allows (fewer where
// it is bound to some, by taskset or a container's share), elsewhere all the system has.

namespace halyard {

// At least 1.
int UsableProcessors();

}  // namespace halyard
