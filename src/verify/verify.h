#pragma once
// Reading Halyard's files back: ASCII and SAP files and the batch texts the spooler records.
// Each file is split into its documents, every document checked, and the documents of a file
// and of all files checked against each other; the findings are told one line per failing
// document and closed with a summary.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <deque>
#include <unordered_map>
#include <vector>

#include "verify/document_check.h"
#include "verify/finding.h"

namespace halyard::verify {

// A file's bytes as the channels write them: the SAP header when there is one, and the
// documents of the batch text after it.
struct FileText {
  bool sapHeader = false;
  std::vector<std::string_view> documents;
};
FileText SplitFile(std::string_view bytes);

// The findings of one file: its own, and those of each failing document.
struct FileResult {
  std::string name;
  bool read = false;
  int documents = 0;
  std::vector<Finding> fileFindings;
  std::vector<std::vector<Finding>> documentFindings;  // by place in the file, 0 first
};

class Verifier {
 public:
  explicit Verifier(VerifyOptions options) : options_(std::move(options)) {}

  // Reads the file `path` (UTF-8) and checks it; a file that cannot be read is a finding. The
  // result stays valid while the verifier lives.
  // `eachDocument` sees every document's bytes with its place from 1, for checks of callers.
  FileResult& CheckFile(const std::string& path,
                        const std::function<void(int, std::string_view)>& eachDocument = {});
  // Checks bytes already read, named `name` in the findings.
  FileResult& CheckBytes(const std::string& name, std::string_view bytes,
                         const std::function<void(int, std::string_view)>& eachDocument = {});

  // A finding of a caller's own about a file checked here (document 0 for the whole file).
  void AddFinding(FileResult& file, int document, Rule rule, std::string reason);

  const std::deque<FileResult>& Files() const { return files_; }
  // Every finding, file by file, each file's own first.
  std::vector<Finding> AllFindings() const;
  bool Passed() const;

  // One line per failing file and document, `FILE: reason` and `FILE:N: reason; reason`, then
  // the summary line. Returns the exit code: 0 when everything passed, 1 otherwise.
  int Report(std::ostream& out) const;

 private:
  struct Place {
    std::size_t file;
    int document;
  };
  void CheckAcrossDocuments(FileResult& file, std::size_t fileIndex,
                            const std::vector<DocumentFacts>& facts);

  VerifyOptions options_;
  std::deque<FileResult> files_;  // a deque, so that a file's result stays where it is
  std::unordered_map<std::int32_t, Place> numbers_;  // where each number was first seen
};

// Verifies the files and writes the report to `out`; the exit code of Verifier::Report.
int VerifyFiles(const VerifyOptions& options, const std::vector<std::string>& files,
                std::ostream& out);

}  // namespace halyard::verify
