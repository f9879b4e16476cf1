/*
 * Supplies the texts of a list of ended runs, switches the manifest setting, and verifies a run
 * against its manifest. Verify reads on a second thread while the calling thread keeps reporting
 * through whileRunning, and it stores the outcome only once that thread has been joined. Shown and
 * CopyText work from that stored outcome, filtered by the same rule. The verifier's side is in
 * UTF-8 and the rows are in Windows-1253, so names and findings are converted on the way in.
 */
#include "form/runs_view.h"

#include <chrono>
#include <exception>
#include <sstream>
#include <thread>

#include "form/form_settings.h"
#include "platform/dialogs/dialogs.h"
#include "platform/settings/settings_store.h"
#include "recorder/recorded_options.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/text_compare.h"

namespace halyard {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr auto kProgressEvery = std::chrono::milliseconds(40);

bool ContainsNoCase(std::string_view text, std::string_view part) {
  // An empty filter matches every row.
  if (part.empty()) return true;
  // Written as a sum because the sizes are unsigned: a subtraction would wrap around when the part
  // is longer than the text.
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
    if (TextEqualNoCase(text.substr(at, part.size()), part)) return true;
  return false;
}

// "1200" as "1,200".
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n), text;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // A comma goes where the digits left are a multiple of three: 1234567 gets one with 6 left and
    // one with 3 left, "1,234,567". The test of k keeps 123456 from starting with a comma.
    if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
    text += digits[k];
  }
  return text;
}

std::string Where(const RunAccount& account) {
  if (account.firstTarget.empty()) return account.asked;
  if (account.lastTarget == account.firstTarget) return account.firstTarget;
  return account.firstTarget + " to " + account.lastTarget;
}

VerifyRow RowOf(const verify::Finding& finding) {
  // A finding whose document number is 0 gets an empty cell.
  return {Utf8ToCp1253(finding.file),
          finding.document > 0 ? std::to_string(finding.document) : std::string(),
          verify::RuleId(finding.rule), Utf8ToCp1253(finding.Text())};
}

// The last line of a report, without its line end.
std::string LastLine(const std::string& text) {
  std::string_view lines = text;
  while (!lines.empty() && lines.back() == '\n') lines.remove_suffix(1);
  // "a\nb\n" gives "b"; a text without a line end inside is returned whole.
  const std::size_t end = lines.rfind('\n');
  return std::string(end == std::string_view::npos ? lines : lines.substr(end + 1));
}

}  // namespace

RunsView::RunsView(const std::vector<PastRun>& runs, SettingsStore& settings, Dialogs& dialogs)
    : runs_(runs), settings_(settings), dialogs_(dialogs) {
  try {
    manifest_ = ManifestSetting(settings_);
  } catch (const std::exception&) {
    // a value of another type: shown as off, and set anew when switched on
  }
}

const std::vector<std::string>& RunsView::RunColumns() {
  // The order must match the cells RunRow returns.
  static const std::vector<std::string> kColumns = {"Start",     "Channel", "Target", "Documents",
                                                    "Delivered", "Failed",  "Seed",   "Manifest"};
  return kColumns;
}

std::vector<std::string> RunsView::RunRow(std::size_t k) const {
  // at() throws std::out_of_range for a bad index, where CanVerify simply answers false.
  const PastRun& run = runs_.at(k);
  const RunAccount& a = run.account;
  const RunSummary& s = run.summary;
  std::string seed = std::to_string(a.seed);
  // Written as command line options, so the cell holds all that the random draws need.
  if (!a.counters.empty()) seed += " --counters " + a.counters;
  std::string manifest = a.manifest;
  if (manifest.empty()) manifest = a.manifestFailure.empty() ? "none" : a.manifestFailure;
  std::string documents = std::to_string(s.documents);
  if (!s.started)
    documents = "not started";
  else if (s.stopped)
    documents += " (stopped)";
  return {a.start,
          std::string(ChannelName(a.channel)),
          Where(a),
          documents,
          std::to_string(s.batches - s.failedBatches),
          std::to_string(s.failedBatches),
          seed,
          manifest};
}

bool RunsView::CanVerify(std::size_t k) const {
  // The test of verifying_ refuses a second verify asked for from inside whileRunning, which runs
  // while the first is under way.
  return k < runs_.size() && !runs_[k].account.manifest.empty() && !verifying_;
}

Outcome RunsView::SwitchManifest(bool on, std::string_view folder) {
  // Switching on needs a folder, so an empty one opens the dialog, which comes back here with the
  // folder chosen. Switching off stores an empty string.
  if (on && folder.empty()) return ChooseManifestFolder();
  const std::string value = on ? std::string(folder) : std::string();
  try {
    std::unique_ptr<SettingsKey> key = settings_.OpenForWriting(kRegistryKeyPath);
    key->WriteString(kManifestValue, value);
  } catch (const HalyardError& error) {
    return Failure{error.what()};
  }
  // Reached only after the write succeeded, so a failure leaves the value held here as it was.
  manifest_ = value;
  return {};
}

Outcome RunsView::ChooseManifestFolder() {
  const std::optional<std::string> folder =
      dialogs_.ChooseFolder("Folder of the runs' manifests", manifest_);
  if (!folder) return kCancelled;
  return SwitchManifest(true, *folder);
}

void RunsView::Verify(std::size_t k,
                      const std::function<void(const verify::VerifyProgress&)>& whileRunning) {
  if (!CanVerify(k)) return;
  verifying_ = true;
  // Cleared before the first whileRunning call, so a cancel given during that call still counts.
  progress_.files = progress_.filesRead = progress_.documents = progress_.bytes = 0;
  progress_.cancel = false;
  VerifyOutcome outcome;
  std::ostringstream report;
  bool reviewed = false;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  // Converted before the thread starts, so that the thread does not touch runs_.
  const std::string manifest = Cp1253ToUtf8(runs_[k].account.manifest);
  whileRunning(progress_);  // the face shows the verify under way before it begins
  // The thread fills outcome, report, reviewed and failure without a lock; this side reads them
  // only after join(). An exception leaving a thread's function would end the program, so it is
  // carried over in failure.
  std::thread worker([&] {
    try {
      verify::VerifyManifest(
          {}, manifest, {}, report,
          [&](verify::Verifier& verifier, const verify::VerifyOptions&,
              const std::vector<verify::RecordedDocument>&) {
            reviewed = true;
            for (const verify::Finding& finding : verifier.AllFindings())
              outcome.rows.push_back(RowOf(finding));
            // Notes on a file become rows as well, with "note" for the rule and no document.
            for (const verify::FileResult& file : verifier.Files())
              for (const std::string& note : file.notes)
                outcome.rows.push_back({Utf8ToCp1253(file.name), "", "note", Utf8ToCp1253(note)});
            outcome.passed = verifier.Passed();
            return std::string();
          },
          {}, &progress_);
    } catch (...) {
      failure = std::current_exception();
    }
    // Set after the try block, so the waiting loop ends after a failure too.
    done = true;
  });
  while (!done) {
    std::this_thread::sleep_for(kProgressEvery);
    // Called about 25 times a second on the caller's thread. It must not throw, as unwinding past
    // a thread not yet joined ends the program.
    whileRunning(progress_);
  }
  worker.join();
  verifying_ = false;
  outcome.cancelled = progress_.cancel;
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      outcome.rows.push_back({Utf8ToCp1253(manifest), "", "unreadable", error.what()});
    }
    outcome.verdict = "Verify failed: could not be finished";
  } else {
    // A manifest that cannot be read, or records no run, is told without a review: its lines.
    if (!reviewed && !outcome.cancelled) {
      std::istringstream lines(report.str());
      // The last line becomes the verdict, so it is kept out of the rows: "a\nb\n" gives one row,
      // "a", and the verdict "b".
      std::string line, last = LastLine(report.str());
      while (std::getline(lines, line))
        if (line != last)
          outcome.rows.push_back({Utf8ToCp1253(manifest), "", "manifest", Utf8ToCp1253(line)});
    }
    outcome.verdict = Utf8ToCp1253(LastLine(report.str()));
    if (outcome.cancelled) outcome.verdict = "Cancelled: " + outcome.verdict + "; no verdict";
  }
  // Replaces the earlier outcome, so pointers that Shown gave out before must not be used any
  // more.
  outcome_ = std::move(outcome);
}

const std::vector<std::string>& RunsView::FindingColumns() {
  static const std::vector<std::string> kColumns = {"File", "Document", "Rule", "Reason"};
  return kColumns;
}

// The pointers lead into outcome_ and hold until the next Verify ends. Before the first one the
// list is empty.
std::vector<const VerifyRow*> RunsView::Shown(std::string_view filter) const {
  std::vector<const VerifyRow*> shown;
  if (!outcome_) return shown;
  for (const VerifyRow& row : outcome_->rows)
    if (ContainsNoCase(row.file, filter) || ContainsNoCase(row.document, filter) ||
        ContainsNoCase(row.rule, filter) || ContainsNoCase(row.reason, filter))
      shown.push_back(&row);
  return shown;
}

std::string RunsView::CopyText(std::string_view filter) const {
  std::string text;
  const auto& titles = FindingColumns();
  for (std::size_t c = 0; c < titles.size(); ++c) text += (c ? "\t" : "") + titles[c];
  text += kLineEnd;
  for (const VerifyRow* row : Shown(filter))
    text += row->file + "\t" + row->document + "\t" + row->rule + "\t" + row->reason + kLineEnd;
  // The verdict is that of the whole verify, whatever the filter hides.
  if (outcome_) text += outcome_->verdict + kLineEnd;
  return text;
}

std::string ProgressText(const verify::VerifyProgress& progress) {
  // The counts are read one after another while the worker may still be raising them, so they can
  // be a moment apart.
  return "Verifying: " + Grouped(progress.filesRead) + " of " + Grouped(progress.files) +
         " files, " + Grouped(progress.documents) + " documents read";
}

}  // namespace halyard
