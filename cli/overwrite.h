#pragma once
// What a run is about to make and whether it would replace files that are there already.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "generation/form_view.h"

namespace halyard::cli {

// The batches the form's mode makes, without drawing the random document list.
std::int64_t PlannedBatches(const FormView& form);

// The lowest of the names 1.txt to `batches`.txt that `folder` holds already, and how many it
// holds; nothing when it holds none of them (or is not there yet).
struct Clash {
  std::string name;
  std::int64_t count = 0;
};
std::optional<Clash> AsciiNamesTaken(const std::filesystem::path& folder, std::int64_t batches);

}  // namespace halyard::cli
