/*
 * Gives a spooler test its own spool root through the environment, then reads back what was
 * recorded there, pairing each .call file of fields with the .txt file of the same stem.
 */
#include "spool_fixture.h"

#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;

namespace halyard::test {

// folder_ is declared before dir_, so its path exists when the variable is set from it.
SpoolRoot::SpoolRoot()
    : dir_("CORVAPI_SPOOL_DIR", (folder_.Path() / "spool").string()),
      result_("CORVAPI_RESULT", std::nullopt) {}

std::vector<SpoolCall> ReadCalls(const fs::path& root) {
  std::vector<SpoolCall> calls;
  if (!fs::exists(root)) return calls;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".call") continue;
    SpoolCall call;
    call.folder = fs::relative(entry.path().parent_path(), root);
    call.stem = entry.path().stem().string();
    std::istringstream lines(ReadBytes(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      // Only the first '=' splits: "a=b=c" gives a -> "b=c".
      const std::size_t eq = line.find('=');
      call.fields[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
    }
    call.text = ReadBytes(fs::path(entry.path()).replace_extension(".txt"));
    calls.push_back(std::move(call));
  }
  // Directory iteration has no set order; zero-padded stems sort as numbers.
  std::sort(calls.begin(), calls.end(), [](const SpoolCall& a, const SpoolCall& b) {
    return a.folder != b.folder ? a.folder < b.folder : a.stem < b.stem;
  });
  return calls;
}

}  // namespace halyard::test
