#pragma once
// Reads a manifest back: its records in order, and what is wrong with it, line by line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/manifest_record.h"

namespace halyard {

struct Manifest {
  std::optional<RunRecord> run;
  std::vector<DocumentRecord> documents;
  std::vector<BatchRecord> batches;
  std::optional<SummaryRecord> summary;
  // Each line that is no record, or a record out of its place: "line N: reason" (UTF-8).
  std::vector<std::string> problems;
};

// The manifest in `text` (UTF-8 JSON Lines). A last line without its line feed is a problem: the
// run stopped while writing it.
Manifest ParseManifest(std::string_view text);

}  // namespace halyard
