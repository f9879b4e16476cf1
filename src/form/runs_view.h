#pragma once
// The Runs view's logic, without a toolkit: the runs of this session as rows, the manifest
// setting switched on and off with its folder, and a run's files read back against its manifest
// with the verify engine, every finding a row that can be filtered and copied, and the verdict.
// A face draws it in a dialog of its own and calls it when the tester acts. Texts are
// Windows-1253, as they cross the form seam.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/run_report.h"
#include "support/outcome.h"
#include "verify/verify.h"

namespace halyard {

class Dialogs;
class SettingsStore;

// One finding of a verify, or a note told of a file without failing it.
struct VerifyRow {
  std::string file;
  std::string document;  // its place in its file from 1; "" for the file as a whole
  std::string rule;      // the rule's identifier ("hash", "esend-amount"...), "note" for a note
  std::string reason;
};

struct VerifyOutcome {
  std::vector<VerifyRow> rows;
  std::string verdict;  // verify's summary line, or how far a cancelled verify came
  bool passed = false;
  bool cancelled = false;
};

class RunsView {
 public:
  RunsView(const std::vector<PastRun>& runs, SettingsStore& settings, Dialogs& dialogs);

  // The list of runs: its column titles, and the cells of run `k` (from 0, the first run first):
  // start, channel, target, documents, batches delivered and failed, seed (with the counters
  // the command line needs after a first run) and manifest.
  static const std::vector<std::string>& RunColumns();
  std::size_t RunCount() const { return runs_.size(); }
  std::vector<std::string> RunRow(std::size_t k) const;
  // Whether run `k` wrote a manifest that Verify can read back.
  bool CanVerify(std::size_t k) const;

  // The setting "Manifest" as the view shows it: on with its folder (or file), or off.
  bool ManifestOn() const { return !manifest_.empty(); }
  const std::string& ManifestFolder() const { return manifest_; }
  // Switches the manifests on into `folder`, or off. Switched on without a folder, the folder
  // chooser asks for one and nothing changes when it is cancelled. The result names the
  // settings' failure; the view's state is what the settings hold afterwards.
  Outcome SwitchManifest(bool on, std::string_view folder = {});
  // The folder chooser for the manifests' folder; the manifests are switched on into the
  // folder chosen.
  Outcome ChooseManifestFolder();

  // Reads run `k`'s files back against its manifest, on a thread of its own, calling
  // `whileRunning` with the progress once before it begins and then every few hundredths of a
  // second until it ends: the face keeps its dialog live there (its events, the progress
  // shown, Cancel).
  void Verify(std::size_t k,
              const std::function<void(const verify::VerifyProgress&)>& whileRunning);
  // Stops the verify under way after the document it is reading.
  void Cancel() { progress_.cancel = true; }
  bool Verifying() const { return verifying_; }
  // The last verify's outcome; nothing before the first.
  const std::optional<VerifyOutcome>& LastVerify() const { return outcome_; }

  // The columns of the findings, and the rows of the last verify holding `filter` (without
  // regard to case) in any cell; every row for an empty filter.
  static const std::vector<std::string>& FindingColumns();
  std::vector<const VerifyRow*> Shown(std::string_view filter) const;
  // The rows shown, as text to paste: the titles, then a line per row, cells by tabs, lines
  // ended by CR LF, the verdict last.
  std::string CopyText(std::string_view filter) const;

 private:
  const std::vector<PastRun>& runs_;
  SettingsStore& settings_;
  Dialogs& dialogs_;
  std::string manifest_;
  verify::VerifyProgress progress_;
  bool verifying_ = false;
  std::optional<VerifyOutcome> outcome_;
};

// A short line of a verify's progress: "Verifying: 3 of 10 files, 1,200 documents read".
std::string ProgressText(const verify::VerifyProgress& progress);

}  // namespace halyard
