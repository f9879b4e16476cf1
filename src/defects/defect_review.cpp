#include "defects/defect_review.h"

#include "defects/reconcile.h"
#include "support/cp1253.h"

namespace halyard::defects {

std::string ReviewDefects(verify::Verifier& verifier, const verify::VerifyOptions& options,
                          const std::vector<verify::RecordedDocument>& documents) {
  std::vector<MarkedDocument> marks;
  for (const verify::RecordedDocument& d : documents) {
    if (!d.defect) continue;
    const auto kind = DefectByName(*d.defect);
    if (!kind) {
      verify::Verifier::AddFinding(
          *d.file, d.document, verify::Rule::kManifest,
          "marked with a fault of no known kind: " + Cp1253ToUtf8(*d.defect) + DefectKindsNamed());
      continue;
    }
    marks.push_back({d.file->name, d.document, kind});
  }
  if (marks.empty()) return {};

  const Reconciliation reconciled = ReconcileDefects(marks, verifier.AllFindings(), options.layout);
  for (const MarkedDocument& mark : marks) {
    const DefectMismatch* mismatch = nullptr;
    for (const DefectMismatch& m : reconciled.mismatches) {
      if (m.file == mark.file && m.document == mark.document) mismatch = &m;
    }
    if (!mismatch) verifier.SetAside(mark.file, mark.document);
  }
  for (const verify::RecordedDocument& d : documents) {
    for (const DefectMismatch& m : reconciled.mismatches) {
      if (!m.marked || m.file != d.file->name || m.document != d.document) continue;
      // The reason without the place, which the report puts before it.
      const std::string text = m.Text();
      const std::string place = m.file + ":" + std::to_string(m.document) + ": ";
      verify::Verifier::AddFinding(*d.file, d.document, verify::Rule::kDefectMark,
                                   text.starts_with(place) ? text.substr(place.size()) : text);
    }
  }

  std::string note;
  for (const DefectTally& tally : reconciled.tallies) {
    if (!note.empty()) note += "; ";
    note += std::to_string(tally.marked) + (tally.marked == 1 ? " document" : " documents") +
            " marked " + DefectName(tally.kind) + ", " + std::to_string(tally.found) + " found";
  }
  return note;
}

}  // namespace halyard::defects
