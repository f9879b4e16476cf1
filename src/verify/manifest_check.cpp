// Verify against a run's manifest: the files it delivered, each document's bytes as recorded.

#include <algorithm>
#include <filesystem>
#include <map>

#include "generation/channel.h"
#include "manifest/manifest_reader.h"
#include "manifest/sha256.h"
#include "support/cp1253.h"
#include "verify/run_ending.h"
#include "support/outcome.h"
#include "support/piece_reader.h"
#include "support/regular_file.h"
#include "verify/verify.h"

namespace halyard::verify {
namespace {

// The run's layout options from its record, where the caller left them unset.
VerifyOptions WithRunOptions(VerifyOptions options, const RunRecord& run) {
  for (const auto& [name, value] : run.options) {
    const auto* text = std::get_if<std::string>(&value);
    const auto* number = std::get_if<std::int64_t>(&value);
    if (name == kSeparatorOption && text && !options.separator) options.separator = *text;
    if (name == kLayoutOption && number && !options.layout)
      options.layout = static_cast<int>(std::clamp<std::int64_t>(*number, -1, 4));
    if (name == kPositionOption && number && !options.position)
      options.position = static_cast<int>(std::clamp<std::int64_t>(*number, -1, 3));
    if (name == kDecimalSeparatorOption && text && text->size() == 1 && !options.decimalMark)
      options.decimalMark = (*text)[0];
    if (name == kIssuerVatOption && text && !options.issuerVat) options.issuerVat = *text;
    if (name == kCivilCardOption && text && !options.civilCard) options.civilCard = *text;
  }
  return options;
}

bool FileChannel(const std::string& channel) {
  const auto named = ChannelNamed(channel);
  return named && WritesFiles(*named);
}

// The delivered batches a manifest records, counted from its text without reading its records:
// the lines that begin as a batch record and tell it delivered, as the run writes them. For a
// progress to tell how many files are to be read; no verdict rests on it.
std::uint64_t DeliveredBatchesWritten(const std::string& path) {
  const OpenedFile opened =
      OpenRegularFile(std::filesystem::path(std::u8string(path.begin(), path.end())));
  if (!opened.file) return 0;
  PieceReader lines(opened.file.Get(), '\n', kMostManifestLine);
  std::uint64_t delivered = 0;
  for (std::string line; lines.Next(line);) {
    if (line.starts_with(R"({"kind":"batch",)") &&
        line.find(R"("delivered":true)") != std::string::npos)
      ++delivered;
  }
  return delivered;
}

// The files of a window of delivered batches are read and checked together, on the verifier's
// threads: as many as make its threads' work and no more documents than these in all.
constexpr std::size_t kWindowFiles = 128;
constexpr std::size_t kWindowDocuments = 4096;

// A manifest's verdict, taken as its records come: each delivered batch's file is checked once
// a window of them is there, with the batch's document records, which are then let go. What is
// kept to the end are the counts the summary is held against, what is told of the manifest
// itself, and of each document checked the fault its record marks it with.
class ManifestCheck {
 public:
  ManifestCheck(const VerifyOptions& options, const std::string& manifestPath,
                const std::vector<std::string>& files, const ManifestAllowances& allowances,
                VerifyProgress* progress)
      : options_(options),
        manifestPath_(manifestPath),
        files_(files),
        allowances_(allowances),
        progress_(progress) {}

  // The run's record, before any other.
  void Run(const RunRecord& run) {
    run_ = run;
    runOptions_ = WithRunOptions(options_, run);
    verifier_.emplace(runOptions_);
    verifier_->Follow(progress_, Verifier::FilesToRead::kToldByTheCaller);
    if (progress_) {
      // Told from the first: the delivered batches that the manifest's text shows.
      const std::uint64_t delivered = DeliveredBatchesWritten(manifestPath_);
      progress_->files =
          files_.empty() ? delivered : std::min<std::uint64_t>(delivered, files_.size());
    }
    record_ = &verifier_->AddOtherFile(manifestPath_);
  }
  void Document() { ++counts_.documents; }
  // A batch's record with the records of its documents, in the order of the batch records.
  void Batch(const BatchRecord& batch, std::vector<DocumentRecord> documents) {
    ++counts_.batches;
    counts_.lastBatch = batch.batch;
    if (auto misnumbered = MisnumberedBatch(*run_, batch))
      misnumbered_.push_back(std::move(*misnumbered));
    if (!batch.delivered) {
      undelivered_.push_back("batch " + std::to_string(batch.batch) + " to " +
                             Cp1253ToUtf8(batch.target) +
                             " was not delivered: " + Cp1253ToUtf8(batch.error.value_or("")));
      undeliveredTargets_.push_back(Cp1253ToUtf8(batch.target));
      return;
    }
    const std::size_t place = static_cast<std::size_t>(counts_.delivered++);
    std::string path;
    if (!files_.empty()) {
      if (place >= files_.size()) return;
      path = files_[place];
    } else if (FileChannel(run_->channel)) {
      path = Cp1253ToUtf8(batch.target);
    } else if (batch.spoolFile && !noFiles_) {
      // The file the spooler said it put the batch in.
      path = Cp1253ToUtf8(*batch.spoolFile);
    } else {
      // Unless every delivered batch names its spool file, no file is read.
      if (checkedAny_) unsettled_ = true;
      noFiles_ = true;
      window_.clear();
      windowDocuments_ = 0;
      return;
    }
    windowDocuments_ += documents.size();
    window_.push_back(
        {std::move(path), batch.batch, batch.documents, batch.bytes, std::move(documents)});
    if (window_.size() >= kWindowFiles || windowDocuments_ >= kWindowDocuments) CheckWindow();
  }
  void Summary(const SummaryRecord& summary) { summary_ = summary; }
  // Known beforehand: a delivered batch of the run names no spool file.
  void SpoolFilesMissing() { noFiles_ = true; }
  void Problem(std::string problem) { problems_.push_back(std::move(problem)); }

  // Whether files were checked that a later record says are not to be: the verdict is then
  // made again from the records read whole.
  bool Unsettled() const { return unsettled_; }

  int Report(std::ostream& out, const ManifestReview& review);

 private:
  // A delivered batch's file, due to be checked.
  struct DueFile {
    std::string path;
    std::int64_t batch = 0, documents = 0;
    std::uint64_t bytes = 0;
    std::vector<DocumentRecord> recorded;
  };
  // A file checked, with the documents of it the review sees.
  struct CheckedFile {
    FileResult* file;
    std::size_t shown;  // its documents that the manifest records, none when it was not read
  };

  void CheckWindow();

  VerifyOptions options_, runOptions_;
  const std::string& manifestPath_;
  const std::vector<std::string>& files_;
  ManifestAllowances allowances_;
  VerifyProgress* progress_;
  std::optional<RunRecord> run_;
  std::optional<Verifier> verifier_;
  FileResult* record_ = nullptr;  // the manifest's own findings
  RecordCounts counts_;
  std::optional<SummaryRecord> summary_;
  std::vector<std::string> problems_, misnumbered_, undelivered_;
  std::vector<std::string> undeliveredTargets_;
  std::vector<DueFile> window_;
  std::size_t windowDocuments_ = 0;
  std::size_t filesDue_ = 0;  // given to be checked, the window's included
  bool checkedAny_ = false, noFiles_ = false, unsettled_ = false;
  std::vector<CheckedFile> checked_;
  // The faults marked on the documents checked, in their order, by their place among them.
  std::vector<std::pair<std::size_t, std::string>> defects_;
  std::size_t documentsShown_ = 0;
};

void ManifestCheck::CheckWindow() {
  if (window_.empty()) return;
  checkedAny_ = true;
  filesDue_ += window_.size();
  if (progress_ && progress_->files < filesDue_) progress_->files = filesDue_;
  if (verifier_->Cancelled()) {
    // Counted, not read.
    window_.clear();
    windowDocuments_ = 0;
    return;
  }
  std::vector<std::string> paths;
  for (const DueFile& due : window_) paths.push_back(due.path);
  const auto results =
      verifier_->CheckFiles(paths, [&](std::size_t k, int place, std::string_view bytes,
                                       const DocumentFacts& facts, FindingList& findings) {
        const auto& recorded = window_[k].recorded;
        if (place > static_cast<int>(recorded.size())) return;
        const DocumentRecord& r = recorded[static_cast<std::size_t>(place - 1)];
        if (Sha256Hex(bytes) != r.sha256)
          findings.Add(Rule::kHash, "the bytes do not hash as batch " + std::to_string(r.batch) +
                                        " document " + std::to_string(r.index) + " records");
        if ((facts.number && *facts.number != r.number) ||
            (facts.series && *facts.series != r.series) || (facts.store && *facts.store != r.store))
          findings.Add(Rule::kManifestRecord,
                       "number, series or store unlike the manifest's " + std::to_string(r.number) +
                           ", " + Cp1253ToUtf8(r.series) + ", " + std::to_string(r.store));
      });
  for (std::size_t k = 0; k < results.size(); ++k) {
    FileResult& file = *results[k];
    const DueFile& batch = window_[k];
    const std::size_t recorded = batch.recorded.size();
    if (!file.read) {
      checked_.push_back({&file, 0});
      continue;
    }
    if (file.documents != static_cast<int>(recorded) ||
        batch.documents != static_cast<std::int64_t>(recorded))
      Verifier::AddFinding(file, 0, Rule::kDocumentCount,
                           std::to_string(file.documents) + " documents where batch " +
                               std::to_string(batch.batch) + " records " +
                               std::to_string(batch.documents));
    if (file.size != batch.bytes)
      Verifier::AddFinding(file, 0, Rule::kFileSize,
                           std::to_string(file.size) + " bytes where batch " +
                               std::to_string(batch.batch) + " records " +
                               std::to_string(batch.bytes));
    const std::size_t shown = std::min(recorded, file.documentFindings.size());
    checked_.push_back({&file, shown});
    for (std::size_t i = 0; i < shown; ++i) {
      if (batch.recorded[i].defect)
        defects_.emplace_back(documentsShown_ + i, std::move(*batch.recorded[i].defect));
    }
    documentsShown_ += shown;
  }
  window_.clear();
  windowDocuments_ = 0;
}

int ManifestCheck::Report(std::ostream& out, const ManifestReview& review) {
  if (!verifier_) {
    Verifier verifier(options_);
    FileResult& record = verifier.AddOtherFile(manifestPath_);
    for (const std::string& problem : problems_)
      verifier.AddFinding(record, 0, Rule::kManifest, problem);
    return verifier.Report(out);
  }
  CheckWindow();
  if (progress_) progress_->files = filesDue_;
  Verifier& verifier = *verifier_;
  if (verifier.Cancelled()) {
    out << "cancelled after " << progress_->filesRead.load() << " of " << filesDue_
        << (filesDue_ == 1 ? " file\n" : " files\n");
    return 1;
  }
  FileResult& record = *record_;
  for (const std::string& problem : problems_)
    verifier.AddFinding(record, 0, Rule::kManifest, problem);

  // How the run ended, held against what it recorded.
  const RunEnding ending = CheckRunEnding(*run_, counts_, summary_, std::move(misnumbered_));
  if (ending.unfinished) {
    if (allowances_.unfinished)
      record.notes.push_back(*ending.unfinished);
    else
      verifier.AddFinding(record, 0, Rule::kUnfinished, *ending.unfinished);
  }
  for (const std::string& miscount : ending.miscounts)
    verifier.AddFinding(record, 0, Rule::kSummary, miscount);
  for (const std::string& misnumbered : ending.misnumbered)
    verifier.AddFinding(record, 0, Rule::kManifest, misnumbered);
  for (std::string& undelivered : undelivered_)
    verifier.AddFinding(record, 0, Rule::kUndelivered, std::move(undelivered));

  if (!files_.empty()) {
    if (files_.size() != static_cast<std::size_t>(counts_.delivered))
      verifier.AddFinding(record, 0, Rule::kManifest,
                          std::to_string(files_.size()) + " files named for " +
                              std::to_string(counts_.delivered) + " delivered batches");
  } else if (noFiles_ && !FileChannel(run_->channel)) {
    verifier.AddFinding(record, 0, Rule::kManifest,
                        "the " + Cp1253ToUtf8(run_->channel) +
                            " channel delivered to no file that could be read back: name the "
                            "files that hold its batches, one for each batch in order");
  }

  // Files of the run's folders that it may have made after its last record.
  std::string note;
  if (files_.empty()) {
    std::vector<std::string_view> targets;
    for (const CheckedFile& c : checked_) targets.push_back(c.file->name);
    targets.insert(targets.end(), undeliveredTargets_.begin(), undeliveredTargets_.end());
    const std::vector<std::string> unrecorded = UnrecordedFiles(*run_, targets);
    for (const std::string& path : unrecorded)
      verifier.AddOtherFile(path).notes.push_back("not in the manifest");
    if (!unrecorded.empty())
      note = std::to_string(unrecorded.size()) + (unrecorded.size() == 1 ? " file" : " files") +
             " not in the manifest";
  }
  if (!review) return verifier.Report(out, note);
  std::vector<RecordedDocument> recordedDocuments;
  recordedDocuments.reserve(documentsShown_);
  std::size_t place = 0, nextDefect = 0;
  for (const CheckedFile& c : checked_) {
    for (std::size_t i = 0; i < c.shown; ++i, ++place) {
      const std::string* defect = nullptr;
      if (nextDefect < defects_.size() && defects_[nextDefect].first == place)
        defect = &defects_[nextDefect++].second;
      recordedDocuments.push_back({c.file, static_cast<int>(i + 1), defect});
    }
  }
  const std::string reviewed = review(verifier, runOptions_, recordedDocuments);
  if (!reviewed.empty()) note = note.empty() ? reviewed : reviewed + "; " + note;
  return verifier.Report(out, note);
}

// Takes the records as the file gives them, as long as each stands where it is due; the first
// that does not (a record out of its place, or with a field missing) ends the reading, and the
// verdict is then made from the records read whole.
class StreamedRecords : public ManifestRecords {
 public:
  explicit StreamedRecords(ManifestCheck& check) : check_(check) {}

  void Run(RunRecord run, bool clean) override {
    if (!Take(clean)) return;
    check_.Run(run);
  }
  void Document(DocumentRecord document, bool clean) override {
    if (!Take(clean)) return;
    check_.Document();
    documents_.push_back(std::move(document));
  }
  void Batch(BatchRecord batch, bool clean) override {
    if (!Take(clean)) return;
    check_.Batch(batch, std::move(documents_));
    documents_.clear();
  }
  void Summary(SummaryRecord summary, bool) override { check_.Summary(summary); }
  void Problem(std::string problem) override { check_.Problem(std::move(problem)); }
  bool Wanted() const override { return !outOfPlace_ && !check_.Unsettled(); }

 private:
  bool Take(bool clean) {
    if (!clean) outOfPlace_ = true;
    return Wanted();
  }

  ManifestCheck& check_;
  std::vector<DocumentRecord> documents_;  // those of the batch whose record is still to come
  bool outOfPlace_ = false;
};

// The verdict from the records read whole: each batch's documents are those that name it,
// wherever they stand.
void CheckWhole(const Manifest& manifest, ManifestCheck& check) {
  for (const std::string& problem : manifest.problems) check.Problem(problem);
  if (!manifest.run) return;
  check.Run(*manifest.run);
  if (!std::all_of(manifest.batches.begin(), manifest.batches.end(),
                   [](const BatchRecord& b) { return !b.delivered || b.spoolFile; }))
    check.SpoolFilesMissing();
  std::map<std::int64_t, std::vector<const DocumentRecord*>> documentsOf;
  for (const DocumentRecord& d : manifest.documents) {
    check.Document();
    documentsOf[d.batch].push_back(&d);
  }
  for (const BatchRecord& b : manifest.batches) {
    std::vector<DocumentRecord> documents;
    if (b.delivered) {
      for (const DocumentRecord* d : documentsOf[b.batch]) documents.push_back(*d);
    }
    check.Batch(b, std::move(documents));
  }
  if (manifest.summary) check.Summary(*manifest.summary);
}

// The manifest's own failure: it cannot be read.
int Unreadable(const VerifyOptions& options, const std::string& manifestPath,
               const std::string& reason, std::ostream& out) {
  Verifier verifier(options);
  verifier.AddFinding(verifier.AddOtherFile(manifestPath), 0, Rule::kUnreadable, reason);
  return verifier.Report(out);
}

}  // namespace

int VerifyManifest(const VerifyOptions& options, const std::string& manifestPath,
                   const std::vector<std::string>& files, std::ostream& out,
                   const ManifestReview& review, const ManifestAllowances& allowances,
                   VerifyProgress* progress) {
  {
    ManifestCheck check(options, manifestPath, files, allowances, progress);
    StreamedRecords records(check);
    const Outcome read = ReadManifestFile(manifestPath, records);
    if (!read.Ok()) return Unreadable(options, manifestPath, read.Message(), out);
    if (records.Wanted()) return check.Report(out, review);
  }
  // Records out of their places: read again whole, and the files with them.
  if (progress) {
    progress->files = 0, progress->filesRead = 0;
    progress->documents = 0, progress->bytes = 0;
  }
  const Result<Manifest> manifest = ReadWholeManifestFile(manifestPath);
  if (!manifest.Ok()) return Unreadable(options, manifestPath, manifest.Message(), out);
  ManifestCheck check(options, manifestPath, files, allowances, progress);
  CheckWhole(*manifest, check);
  return check.Report(out, review);
}

}  // namespace halyard::verify
