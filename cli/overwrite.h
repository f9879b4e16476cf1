#pragma once
// What a run is about to make and whether it would replace files that are there already.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "generation/form_view.h"

namespace halyard::cli {

// The batches the form's mode makes, All docs and Specific `rounds` times over, without drawing
// the random document list.
std::int64_t PlannedBatches(const FormView& form, std::int64_t rounds);

// The lowest of the names 1.txt to `batches`.txt that `folder` holds already, and how many it
// holds; nothing when it holds none of them (or is not there yet).
struct Clash {
  std::string name;
  std::int64_t count = 0;
};
std::optional<Clash> AsciiNamesTaken(const std::filesystem::path& folder, std::int64_t batches);

// The highest number of the names "N.txt" that `folder` holds, as the run forms them; 0 when it
// holds none (or is not there yet).
std::int64_t HighestAsciiNumber(const std::filesystem::path& folder);

}  // namespace halyard::cli
