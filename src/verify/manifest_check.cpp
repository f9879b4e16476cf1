// Verify against a run's manifest: the files it delivered, each document's bytes as recorded.

#include <algorithm>
#include <map>

#include "generation/channel.h"
#include "manifest/manifest_reader.h"
#include "manifest/sha256.h"
#include "support/cp1253.h"
#include "verify/run_ending.h"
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

}  // namespace

int VerifyManifest(const VerifyOptions& options, const std::string& manifestPath,
                   const std::vector<std::string>& files, std::ostream& out,
                   const ManifestReview& review, const ManifestAllowances& allowances,
                   VerifyProgress* progress) {
  Manifest manifest;
  std::string reason;
  if (!ReadManifestFile(manifestPath, manifest, reason)) {
    Verifier verifier(options);
    verifier.AddFinding(verifier.AddOtherFile(manifestPath), 0, Rule::kUnreadable, reason);
    return verifier.Report(out);
  }
  const VerifyOptions runOptions = manifest.run ? WithRunOptions(options, *manifest.run) : options;
  Verifier verifier(runOptions);
  verifier.Follow(progress);
  FileResult& record = verifier.AddOtherFile(manifestPath);
  for (const std::string& problem : manifest.problems)
    verifier.AddFinding(record, 0, Rule::kManifest, problem);
  if (!manifest.run) return verifier.Report(out);

  // How the run ended, held against what it recorded.
  const RunEnding ending = CheckRunEnding(manifest);
  if (ending.unfinished) {
    if (allowances.unfinished)
      record.notes.push_back(*ending.unfinished);
    else
      verifier.AddFinding(record, 0, Rule::kUnfinished, *ending.unfinished);
  }
  for (const std::string& miscount : ending.miscounts)
    verifier.AddFinding(record, 0, Rule::kSummary, miscount);
  for (const std::string& misnumbered : ending.misnumbered)
    verifier.AddFinding(record, 0, Rule::kManifest, misnumbered);

  std::map<std::int64_t, std::vector<const DocumentRecord*>> documentsOf;
  for (const DocumentRecord& d : manifest.documents) documentsOf[d.batch].push_back(&d);
  std::vector<const BatchRecord*> delivered;
  for (const BatchRecord& b : manifest.batches) {
    if (b.delivered) {
      delivered.push_back(&b);
    } else {
      verifier.AddFinding(record, 0, Rule::kUndelivered,
                          "batch " + std::to_string(b.batch) + " to " + Cp1253ToUtf8(b.target) +
                              " was not delivered: " + Cp1253ToUtf8(b.error.value_or("")));
    }
  }

  std::vector<std::string> paths;
  if (!files.empty()) {
    if (files.size() != delivered.size())
      verifier.AddFinding(record, 0, Rule::kManifest,
                          std::to_string(files.size()) + " files named for " +
                              std::to_string(delivered.size()) + " delivered batches");
    paths = files;
  } else if (FileChannel(manifest.run->channel)) {
    for (const BatchRecord* b : delivered) paths.push_back(Cp1253ToUtf8(b->target));
  } else if (std::all_of(delivered.begin(), delivered.end(),
                         [](const BatchRecord* b) { return b->spoolFile.has_value(); })) {
    // The files the spooler said it put the batches in.
    for (const BatchRecord* b : delivered) paths.push_back(Cp1253ToUtf8(*b->spoolFile));
  } else if (!delivered.empty()) {
    verifier.AddFinding(record, 0, Rule::kManifest,
                        "the " + Cp1253ToUtf8(manifest.run->channel) +
                            " channel delivered to no file that could be read back: name the "
                            "files that hold its batches, one for each batch in order");
  }

  // Each file with its batch and the batch's document records, made before the threads start.
  paths.resize(std::min(paths.size(), delivered.size()));
  std::vector<const std::vector<const DocumentRecord*>*> recordedOf;
  for (std::size_t k = 0; k < paths.size(); ++k)
    recordedOf.push_back(&documentsOf[delivered[k]->batch]);
  const auto results =
      verifier.CheckFiles(paths, [&](std::size_t k, int place, std::string_view bytes,
                                     const DocumentFacts& facts, FindingList& findings) {
        const auto& recorded = *recordedOf[k];
        if (place > static_cast<int>(recorded.size())) return;
        const DocumentRecord& r = *recorded[static_cast<std::size_t>(place - 1)];
        if (Sha256Hex(bytes) != r.sha256)
          findings.Add(Rule::kHash, "the bytes do not hash as batch " + std::to_string(r.batch) +
                                        " document " + std::to_string(r.index) + " records");
        if ((facts.number && *facts.number != r.number) ||
            (facts.series && *facts.series != r.series) || (facts.store && *facts.store != r.store))
          findings.Add(Rule::kManifestRecord,
                       "number, series or store unlike the manifest's " + std::to_string(r.number) +
                           ", " + Cp1253ToUtf8(r.series) + ", " + std::to_string(r.store));
      });
  if (verifier.Cancelled()) {
    out << "cancelled after " << progress->filesRead.load() << " of " << paths.size()
        << (paths.size() == 1 ? " file\n" : " files\n");
    return 1;
  }
  for (std::size_t k = 0; k < results.size(); ++k) {
    FileResult& file = *results[k];
    const BatchRecord& batch = *delivered[k];
    const std::size_t recorded = recordedOf[k]->size();
    if (!file.read) continue;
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
  }
  // Files of the run's folders that it may have made after its last record.
  std::string note;
  if (files.empty()) {
    const std::vector<std::string> unrecorded = UnrecordedFiles(manifest);
    for (const std::string& path : unrecorded)
      verifier.AddOtherFile(path).notes.push_back("not in the manifest");
    if (!unrecorded.empty())
      note = std::to_string(unrecorded.size()) + (unrecorded.size() == 1 ? " file" : " files") +
             " not in the manifest";
  }
  if (!review) return verifier.Report(out, note);
  std::vector<RecordedDocument> recordedDocuments;
  for (std::size_t k = 0; k < results.size(); ++k) {
    if (!results[k]->read) continue;
    const auto& recorded = *recordedOf[k];
    const std::size_t shown =
        std::min<std::size_t>(recorded.size(), results[k]->documentFindings.size());
    for (std::size_t i = 0; i < shown; ++i)
      recordedDocuments.push_back({results[k], static_cast<int>(i + 1), recorded[i]});
  }
  const std::string reviewed = review(verifier, runOptions, recordedDocuments);
  if (!reviewed.empty()) note = note.empty() ? reviewed : reviewed + "; " + note;
  return verifier.Report(out, note);
}

}  // namespace halyard::verify
