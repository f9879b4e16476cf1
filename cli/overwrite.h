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

// The lowest of the names `first`.txt to `last`.txt that `folder` holds already, and how many
// it holds; nothing when it holds none of them (or is not there yet).
struct Clash {
  std::string name;
  std::int64_t count = 0;
};
std::optional<Clash> AsciiNamesTaken(const std::filesystem::path& folder, std::int64_t first,
                                     std::int64_t last);

// The highest number of the names "N.txt" that `folder` holds, as the run forms them; 0 when it
// holds none (or is not there yet).
std::int64_t HighestAsciiNumber(const std::filesystem::path& folder);

// Whether the run makes a missing folder (the output folder) or needs it there (a manifest's).
enum class MissingFolder { kMade, kRefused };

// Why files cannot be made in `folder`, in the system's words ("Permission denied"), as far as
// can be told before the run: the folder is not a folder or cannot be written in, or, when a
// missing folder is made, the nearest one above it that is there; when it is refused, a missing
// folder is the reason. Nothing when they can be. Told before any question of replacing what is
// there, which would be asked in vain.
struct Unwritable {
  bool missing = false;  // the folder is not there: it cannot be made
  std::string reason;
};
std::optional<Unwritable> CannotMakeIn(const std::filesystem::path& folder, MissingFolder missing);

}  // namespace halyard::cli
