/*
 * Turns the guide's layer table into rules and checks the tree's quoted includes against them.
 * ReadLayerRules must come first, since its map tells IncludeBreaches which folders are layers and
 * what each may use. For every source file, the layer is found from its path, each quoted include
 * is resolved to an existing file, and that file's layer is looked up the same way. Breaches are
 * collected as text rather than thrown, so one run reports them all; only a guide that cannot be
 * read or has no usable table throws std::runtime_error.
 */
#include "source/include_rules.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace halyard::test {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(row.substr(row.find('|') + 1));
  while (std::getline(in, cell, '|')) {
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    cells.push_back(cell);
  }
  // Drops one empty last cell: "| `src/core` | logic | `src/base` | |" gives three cells, while an
  // empty cell in the middle stays and keeps the column numbers right.
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

std::vector<std::string> InBackticks(const std::string& text) {
  static const std::regex quoted("`([^`]+)`");
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// The layer a path of the tree belongs to: the longest layer folder it lies in.
const std::string* LayerOf(const std::string& path, const LayerRules& rules) {
  const std::string* best = nullptr;
  for (const auto& [folder, allowed] : rules) {
    // The added slash makes whole folder names match, so "src/core" does not claim
    // "src/corelib/a.h". For "src/core/face/face.cpp" both "src/core" and "src/core/face" match,
    // and the longer wins.
    if (path.compare(0, folder.size() + 1, folder + "/") == 0 &&
        (best == nullptr || folder.size() > best->size())) {
      // Points at a key inside `rules`, so the result is valid only while that map lives.
      best = &folder;
    }
  }
  return best;
}

std::string Joined(const std::set<std::string>& folders) {
  if (folders.empty()) return "nothing but itself";
  std::string text;
  for (const auto& folder : folders) text += (text.empty() ? "" : ", ") + folder;
  return text + " only";
}

bool IsSource(const fs::path& file) {
  static const std::set<std::string> kinds{".h", ".cpp", ".rc", ".in"};
  return kinds.count(file.extension().string()) != 0;
}

}  // namespace

LayerRules ReadLayerRules(const fs::path& guide) {
  std::ifstream in(guide);
  if (!in) throw std::runtime_error("cannot read " + guide.string());
  LayerRules rules;
  bool inLayers = false;
  int column = -1;
  for (std::string line; std::getline(in, line);) {
    // A "### " line does not match here, so subheadings leave the section open.
    if (line.rfind("## ", 0) == 0) {
      inLayers = line == "## Layers";
      continue;
    }
    if (!inLayers || line.rfind("|", 0) != 0) continue;
    const auto cells = Cells(line);
    // Until a header row names the column, table rows are only searched for it.
    if (column < 0) {
      const auto at = std::find(cells.begin(), cells.end(), "may include");
      if (at != cells.end()) column = static_cast<int>(at - cells.begin());
      continue;
    }
    const auto folder = InBackticks(cells.empty() ? "" : cells.front());
    // The "|---|" row has no name in backticks and is passed over here.
    if (folder.size() != 1 || static_cast<int>(cells.size()) <= column) continue;
    const auto allowed = InBackticks(cells[column]);
    rules[folder.front()] = {allowed.begin(), allowed.end()};
  }
  if (rules.empty()) {
    throw std::runtime_error(guide.string() +
                             " has no layer table with a \"may include\" column under ## Layers");
  }
  return rules;
}

std::vector<Breach> IncludeBreaches(const fs::path& root, const std::vector<std::string>& folders,
                                    const LayerRules& rules) {
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<Breach> breaches;
  for (const auto& top : folders) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the breaches in the same order on each
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      const std::string name = file.lexically_relative(root).generic_string();
      const std::string* layer = LayerOf(name, rules);
      if (layer == nullptr) {
        breaches.push_back(name + ": lies in no layer of the table");
        continue;
      }
      std::ifstream in(file);
      std::smatch match;
      for (std::string line; std::getline(in, line);) {
        if (!std::regex_search(line, match, include)) continue;
        const std::string included = match[1];
        // Normalising resolves "../" by text, which LayerOf needs because it compares path
        // prefixes.
        fs::path target = (file.parent_path() / included).lexically_normal();
        if (!fs::exists(target)) target = (root / "src" / included).lexically_normal();
        const std::string quoted = name + ": #include \"" + included + "\"";
        if (!fs::exists(target)) {
          breaches.push_back(quoted + ": found neither beside the file nor below src/");
          continue;
        }
        const std::string targetName = target.lexically_relative(root).generic_string();
        const std::string* used = LayerOf(targetName, rules);
        if (used == nullptr) {
          breaches.push_back(quoted + ": " + targetName + " lies in no layer of the table");
        } else if (*used != *layer && rules.at(*layer).count(*used) == 0) {
          breaches.push_back(quoted + " (" + *used + "): " + *layer + " may include " +
                             Joined(rules.at(*layer)));
        }
      }
    }
  }
  return breaches;
}

}  // namespace halyard::test
