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

// The longest line read as a record: far more than any record of a run (its longest texts are
// the command line's), so that a line that goes on is a problem of its own and is not held.
inline constexpr std::size_t kMostManifestLine = std::size_t{16} << 20;

// The manifest in `text` (UTF-8 JSON Lines). A last line without its line feed is a problem: the
// run stopped while writing it.
Manifest ParseManifest(std::string_view text);

// The manifest in the file `path` (UTF-8), read a line at a time, so that what it holds is one
// line whatever the file's size. False, with the reason (UTF-8: "no such file", "is a FIFO, not
// a file", "cannot be read: " and the system's reason), when it is no regular file or cannot be
// opened; a read that fails later is a problem of the manifest.
bool ReadManifestFile(const std::string& path, Manifest& manifest, std::string& reason);

}  // namespace halyard
