#pragma once
// The layers of the source tree and what each may include, read from the layer table of the
// architecture guide, and every quoted include of the tree held against it.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace halyard::test {

// Folder of a layer (relative to the project's root, "src/output/print") to the folders it
// may include besides its own.
using LayerRules = std::map<std::string, std::set<std::string>>;

// The rows of the table under the guide's "## Layers" heading whose first cell is a folder in
// backticks; its column headed "may include" lists the allowed folders, each in backticks.
// Throws std::runtime_error, naming the guide, when there is no such table.
LayerRules ReadLayerRules(const std::filesystem::path& guide);

// One include that breaks the table: "cli/main.cpp: #include \"form/Halyard1.h\" (src/form):
// cli may include src/support, src/verify only".
using Breach = std::string;

// Every `#include "..."` of the C++ sources and resource scripts under `folders` (relative to
// `root`), resolved as the compiler does (beside the including file, then below src/), held
// against `rules`: a file outside every layer, an include found nowhere and an include of a
// layer its own may not use are each one breach.
std::vector<Breach> IncludeBreaches(const std::filesystem::path& root,
                                    const std::vector<std::string>& folders,
                                    const LayerRules& rules);

}  // namespace halyard::test
