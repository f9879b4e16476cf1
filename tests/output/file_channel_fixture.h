#pragma once
// What the file channel's tests share: small documents and a batch written the way the run
// hands one over.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "output/file_channel.h"

namespace halyard::test {

inline const cPRDOC kFirst{"A body\r\n", "A totals\r\n", ""};
inline const cPRDOC kSecond{"B body\r\n", "B totals\r\n", "~~~ESEND~~~\r\nB esend"};
inline const std::string kFirstText = "A body\r\nA totals\r\n";
inline const std::string kSecondText = "B body\r\nB totals\r\n~~~ESEND~~~\r\nB esend";

// The target's folder with its separator: what the run begins a file batch with.
inline std::string FolderPrefix(const std::string& target) {
  return target.substr(0, target.find_last_of("/\\") + 1);
}

// One batch into the document file `target`, begun in the target's folder, named at the end.
inline Delivery WriteDocument(const std::string& target, const Batch& batch, bool sapHeader) {
  DocumentFileSink file(sapHeader);
  file.Begin(FolderPrefix(target));
  for (const cPRDOC& doc : batch) file.Add(doc);
  file.Name(target);
  return file.Finish();
}

// The names in a folder, sorted.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace halyard::test
