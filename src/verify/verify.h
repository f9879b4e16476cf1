#pragma once
// Reading Halyard's files back: ASCII and SAP files and the batch texts the spooler records.
// Each file is split into its documents, every document checked, and the documents of a file
// and of all files checked against each other; the findings are told one line per failing
// document and closed with a summary.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <deque>
#include <unordered_map>
#include <vector>

#include "manifest/manifest_record.h"
#include "support/outcome.h"
#include "verify/document_check.h"
#include "verify/finding.h"

namespace halyard::verify {

// More than the longest document Halyard makes (999,999 item lines of 60 bytes): a document
// is read no further than this, and one that goes on is no Halyard document.
inline constexpr std::size_t kMostDocumentBytes = std::size_t{64} << 20;

// A file's bytes as the channels write them: the SAP header when there is one, and the
// documents of the batch text after it.
struct FileText {
  bool sapHeader = false;
  std::vector<std::string_view> documents;
};
FileText SplitFile(std::string_view bytes);

// A document's number and its place in its file from 1.
struct NumberAt {
  std::int32_t number = 0;
  int document = 0;
};

// The findings of one file: its own, and those of each failing document.
struct FileResult {
  std::string name;
  bool documentFile = true;  // read as a file of documents, counted in the summary
  bool read = false;
  std::uint64_t size = 0;  // bytes read
  int documents = 0;
  std::vector<Finding> fileFindings;
  std::vector<std::vector<Finding>> documentFindings;  // by place in the file, 0 first
  // What is told of the file, `FILE: note`, without failing it (UTF-8).
  std::vector<std::string> notes;
  // The first and the last number its documents show.
  std::optional<NumberAt> firstNumber, lastNumber;
};

// How far a verify has come, for another thread to show while it runs, and the stop it heeds:
// once `cancel` is set no further document is read, and the verify ends without a verdict.
struct VerifyProgress {
  std::atomic<std::uint64_t> files{0};      // of the run, to be read
  std::atomic<std::uint64_t> filesRead{0};  // read and checked so far
  std::atomic<std::uint64_t> documents{0};  // read so far, in all files
  std::atomic<std::uint64_t> bytes{0};      // read so far, in all files
  std::atomic<bool> cancel{false};
};

class Verifier {
 public:
  explicit Verifier(VerifyOptions options) : options_(std::move(options)) {}

  // Who tells `progress` the files to be read: each CheckFiles adds those it is given, or the
  // caller, who knows them beforehand.
  enum class FilesToRead { kAddedByEachCheck, kToldByTheCaller };
  // Tells `progress` how far the files of CheckFile and CheckFiles have been read, and stops
  // reading when it is cancelled. It outlives the verifier's checks.
  void Follow(VerifyProgress* progress, FilesToRead files = FilesToRead::kAddedByEachCheck) {
    progress_ = progress;
    filesToRead_ = files;
  }
  // Whether the followed progress was cancelled: what was not read then is not checked.
  bool Cancelled() const { return progress_ && progress_->cancel.load(); }

  // Sees each document of a file with its place from 1, its bytes and what was read of it, and
  // adds the findings of a caller's own checks.
  using DocumentHook =
      std::function<void(int, std::string_view, const DocumentFacts&, FindingList&)>;

  // Reads the file `path` (UTF-8) and checks it, a document at a time, so that what it holds
  // is one document whatever the file's size; a file that cannot be read, or that is no
  // regular file (a FIFO, a device), is a finding. The result stays valid while the verifier
  // lives.
  FileResult& CheckFile(const std::string& path, const DocumentHook& eachDocument = {});
  // Checks bytes already read, named `name` in the findings.
  FileResult& CheckBytes(const std::string& name, std::string_view bytes,
                         const DocumentHook& eachDocument = {});

  // Sees each document of one of the files of CheckFiles, with the file's place in the list.
  using FilesHook =
      std::function<void(std::size_t, int, std::string_view, const DocumentFacts&, FindingList&)>;
  // Checks the files as CheckFile does, one after the other, each file's documents read and
  // checked on several threads; `eachDocument` may be called from several threads at once. The
  // results come in the order of `paths`.
  std::vector<FileResult*> CheckFiles(const std::vector<std::string>& paths,
                                      const FilesHook& eachDocument = {});

  // The rules across the files of one run checked so far, taken as given in its order: each
  // file's numbers go on from the file before's, and every batch holds as many documents as
  // most of them (the last may hold fewer).
  void CheckAcrossFiles();

  // A file that is not read as documents here, such as a manifest, for findings of its own.
  FileResult& AddOtherFile(const std::string& name);

  // A finding of a caller's own about a file checked here (document 0 for the whole file).
  static void AddFinding(FileResult& file, int document, Rule rule, std::string reason);
  // Sets aside every finding of document `document` (from 1) of the file named `file`, which a
  // caller accounts for: the document then passes.
  void SetAside(const std::string& file, int document);

  const std::deque<FileResult>& Files() const { return files_; }
  // Every finding, file by file, each file's own first.
  std::vector<Finding> AllFindings() const;
  bool Passed() const;

  // One line per failing file and document, `FILE: reason` and `FILE:N: reason; reason`, and
  // for each note of a file, then the summary line, `note` after it when given. Returns the exit
  // code: 0 when everything passed, 1 otherwise.
  int Report(std::ostream& out, std::string_view note = {}) const;

 private:
  struct Place {
    std::size_t file;
    int document;
  };
  // A file read and its documents checked each on its own, before the checks across them.
  struct CheckedFile {
    FileResult result;
    std::vector<std::optional<std::int32_t>> numbers;  // of each document, when it shows one
    bool foreign = false;                              // none of its documents is one
  };
  // The checks of one file's documents, given one at a time.
  class FileCheck;
  CheckedFile Read(const std::string& path, const DocumentHook& eachDocument) const;
  CheckedFile Check(const std::string& name, std::string_view bytes,
                    const DocumentHook& eachDocument) const;
  // Adds a checked file after those before it, with the numbers seen in the files before.
  FileResult& Add(CheckedFile file);
  // The rules among a file's own documents, on any thread; and those of its numbers against
  // the files added before it.
  static void CheckAcrossDocuments(FileResult& file, const std::vector<DocumentFacts>& facts);
  void CheckNumbersSeen(FileResult& file, std::size_t fileIndex,
                        const std::vector<std::optional<std::int32_t>>& numbers);

  VerifyOptions options_;
  VerifyProgress* progress_ = nullptr;
  FilesToRead filesToRead_ = FilesToRead::kAddedByEachCheck;
  std::deque<FileResult> files_;  // a deque, so that a file's result stays where it is
  std::unordered_map<std::int32_t, Place> numbers_;  // where each number was first seen
};

// Verifies the files and writes the report to `out`; the exit code of Verifier::Report.
int VerifyFiles(const VerifyOptions& options, const std::vector<std::string>& files,
                std::ostream& out);

// A document a manifest records, as verify names it: its file and its place there from 1, and
// the fault its record marks it with, if any.
struct RecordedDocument {
  FileResult* file = nullptr;
  int document = 0;
  const std::string* defect = nullptr;
};

// Sees a manifest's verdict before its report: the findings of every document the run recorded,
// under the run's layout options. It may set findings aside that it accounts for and add its
// own, and gives a note for the summary line (empty for none).
using ManifestReview = std::function<std::string(Verifier&, const VerifyOptions&,
                                                 const std::vector<RecordedDocument>&)>;

// What a manifest's verdict lets pass that it fails otherwise.
struct ManifestAllowances {
  // A run that did not finish (a manifest without its summary, or one that tells the run was
  // stopped): what it recorded is verified, and its ending is told as a note.
  bool unfinished = false;
};

// Verifies what the manifest `manifestPath` (UTF-8) records, reading its records beside the files
// and holding of them only what is still to be checked: the files of its delivered batches
// (the targets of an ASCII or SAP run, or else `files`, one for each delivered batch in order)
// must exist, hold the recorded documents with the recorded bytes, and pass every check; the run
// must have finished, as its summary tells, and the summary's counts must be those of the
// records. The files of an ASCII or SAP run's folders named as its files but not recorded are
// told as notes. The run's layout options come from the manifest where `options` leaves them
// unset. `review`, when given, sees the verdict before the report. `progress`, when given, is
// told how far the files are read (the files to be read, from the start, those of the delivered
// batches the manifest's text shows, and at the end those read); cancelled, no further file is
// read, and once the manifest is read to its end (M is all its files) the verify ends with the line
// "cancelled after N of M files" and 1, without a review.
int VerifyManifest(const VerifyOptions& options, const std::string& manifestPath,
                   const std::vector<std::string>& files, std::ostream& out,
                   const ManifestReview& review = {}, const ManifestAllowances& allowances = {},
                   VerifyProgress* progress = nullptr);

// Whole file contents, or failed with the reason (UTF-8) they cannot be read: the system's "No
// such file or directory", "is a FIFO, not a file", "cannot be read: " and the system's reason.
Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace halyard::verify
