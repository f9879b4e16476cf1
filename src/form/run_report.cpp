#include "form/run_report.h"

#include <string_view>

namespace halyard {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// What a target of the channel is called.
std::string_view TargetsOf(Channel channel) {
  switch (channel) {
    case Channel::kAscii:
    case Channel::kSap:
      return "Files";
    case Channel::kPort:
      return "Port";
    case Channel::kVirtual:
      return "Virtual printer";
    case Channel::kPrinter:
      return "Printer";
    case Channel::kNone:
      break;
  }
  return "To";
}

}  // namespace

void RunAccount::Failed(const DeliveredBatch& batch) {
  if (failures++ > 0) return;
  firstFailedBatch = batch.batch;
  firstFailedTarget = std::string(batch.target);
  firstFailure = batch.delivery.Message();
}

void RunAccount::Delivered(const DeliveredBatch& batch) {
  if (!batch.delivery.Ok() || batch.target.empty()) return;
  if (firstTarget.empty()) firstTarget = std::string(batch.target);
  lastTarget = std::string(batch.target);
}

std::string RepeatOptions(const RunAccount& account) {
  std::string options =
      "--seed " + std::to_string(account.seed) + " --now \"" + account.start + "\"";
  if (!account.counters.empty()) options += " --counters " + account.counters;
  return options;
}

std::string RunReportText(const RunAccount& account, const RunSummary& summary) {
  std::string text;
  auto line = [&text](const std::string& part) {
    if (!text.empty()) text += kLineEnd;
    text += part;
  };
  if (!summary.started) {
    line("Not started" + (account.notStarted.empty() ? "." : ": " + account.notStarted));
    return text;
  }
  line(std::string(summary.stopped ? "Stopped" : "Finished") + ": " +
       Count(summary.documents, "document", "documents") + " made; " +
       Count(summary.batches - summary.failedBatches, "batch", "batches") + " delivered, " +
       std::to_string(summary.failedBatches) + " failed.");
  if (account.failures > 0) {
    std::string first = "First failure: batch " + std::to_string(account.firstFailedBatch);
    if (!account.firstFailedTarget.empty()) first += ", " + account.firstFailedTarget;
    line(first + ": " + account.firstFailure);
  }
  for (const std::string& note : summary.notes) line("Note: " + note);
  if (!account.firstTarget.empty()) {
    std::string where = std::string(TargetsOf(account.channel)) + ": " + account.firstTarget;
    if (account.lastTarget != account.firstTarget) where += " to " + account.lastTarget;
    line(where);
  } else if (!account.asked.empty()) {
    line(std::string(WritesFiles(account.channel) ? "Folder" : TargetsOf(account.channel)) + ": " +
         account.asked + " (nothing delivered)");
  }
  line("To repeat it: halyard-cli " + RepeatOptions(account) + " with the same choices.");
  if (!account.manifest.empty()) {
    line("Manifest: " + account.manifest +
         (account.manifestFailure.empty() ? "" : " (not whole: " + account.manifestFailure + ")"));
  } else if (!account.manifestFailure.empty()) {
    line("No manifest: " + account.manifestFailure);
  } else {
    line("No manifest: the setting \"Manifest\" is off.");
  }
  return text;
}

}  // namespace halyard
