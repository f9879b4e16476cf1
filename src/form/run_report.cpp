/*
 * Turns what is known of an ended run into the report's text and into a command line that repeats
 * the run. RunAccount gathers failures and targets batch by batch, and RunReportText joins them
 * with the summary's counts. The command line has two halves: the choices, which ChoiceOptions
 * words and the account holds ready, and the seed, clock and counters from RepeatOptions. Free
 * texts in both go through ShellWord, so that each stays one word in the shell.
 */
#include "form/run_report.h"

#include <algorithm>
#include <string_view>

#include "esend/esend_line.h"
#include "manifest/manifest_record.h"
#include "recorder/form_options.h"

namespace halyard {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Only 1 takes the singular: "0 batches", "1 batch", "2 batches".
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
  // The count rises on every call, but only the call that finds it at 0 goes on to record the
  // details.
  if (failures++ > 0) return;
  firstFailedBatch = batch.batch;
  firstFailedTarget = std::string(batch.target);
  firstFailure = batch.delivery.Message();
}

void RunAccount::Delivered(const DeliveredBatch& batch) {
  // Failed batches and those without a target leave both ends of the range alone. After a single
  // delivery the two are equal, and the report then names the target once.
  if (!batch.delivery.Ok() || batch.target.empty()) return;
  if (firstTarget.empty()) firstTarget = std::string(batch.target);
  lastTarget = std::string(batch.target);
}

std::string RepeatOptions(const RunAccount& account) {
  std::string options =
      "--seed " + std::to_string(account.seed) + " --now " + ShellWord(account.start);
  if (!account.counters.empty()) options += " --counters " + account.counters;
  return options;
}

std::string ShellWord(std::string_view text) {
  const auto plain = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as plain, so Greek letters in Windows-1253 do not force quotes.
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || std::string_view("_./:@,+-").find(c) != std::string_view::npos
#ifdef _WIN32
           || c == '\\'
#endif
        ;
  };
  // An empty text must be quoted, or its word would vanish from the command line.
  bool asItStands = !text.empty();
  for (const char c : text) asItStands = asItStands && plain(c);
  if (asItStands) return std::string(text);
#ifdef _WIN32
  // As the program's start splits its command line: a quote inside is \", and the backslashes
  // before a quote are doubled.
  std::string word = "\"";
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean. One backslash
    // before a quote becomes three and the quote (2 * 1 + 1); before another character it stays
    // one.
    word.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    word += c;
  }
  // The closing quote follows, so trailing backslashes are doubled: a folder ending in one
  // backslash ends in two here.
  word.append(2 * backslashes, '\\');
  return word + "\"";
#else
  std::string word = "'";
  // Nothing can be escaped between single quotes, so a quote inside closes the word, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
#endif
}

std::string ChoiceOptions(Channel channel, const RecordedOptionList& run,
                          const RecordedOptionList& defaults) {
  // A name not in the list gives a null value, which the get_if tests below pass over.
  const auto valueOf = [](const RecordedOptionList& list, std::string_view name) {
    for (const auto& [option, value] : list)
      if (option == name) return value;
    return ManifestValue(nullptr);
  };
  const ManifestValue mode = valueOf(run, "mode");
  const ManifestValue type = valueOf(run, "type");
  const ManifestValue layout = valueOf(run, kLayoutOption);
  const ManifestValue position = valueOf(run, kPositionOption);
  const auto* positionIndex = std::get_if<std::int64_t>(&position);
  // A position that is not recorded as a number counts as showing the line.
  const bool lineShown = !positionIndex || std::find(kWithTheLine.begin(), kWithTheLine.end(),
                                                     *positionIndex) != kWithTheLine.end();
  const bool positional = layout == ManifestValue(std::int64_t{kAllFieldsPositional}) && lineShown;
  std::string options = "--channel " + std::string(ChannelName(channel));
  if (const ManifestValue target = valueOf(run, "target");
      const auto* text = std::get_if<std::string>(&target))
    options += " --target=" + ShellWord(*text);
  for (const auto& [name, value] : run) {
    if (name == "target") continue;
    // The decimal mark is judged by the layout alone and is written even when it equals the
    // default. Any other choice is dropped when it equals the default.
    if (name == kDecimalSeparatorOption ? !positional : value == valueOf(defaults, name)) continue;
    // What the run's mode or layout does not read is no choice of it, and the command line
    // refuses it.
    const FormOption* option = FindFormOption(name);
    // An option FindFormOption does not know skips these tests and is written. The type is asked
    // about only in the mode "specific".
    const auto* modeText = std::get_if<std::string>(&mode);
    if (option && modeText && !ReadInMode(*option, *modeText)) continue;
    const auto* typeCode = std::get_if<std::int64_t>(&type);
    if (option && modeText && *modeText == "specific" && typeCode &&
        !ReadForType(*option, static_cast<std::int32_t>(*typeCode)))
      continue;
    const auto* layoutIndex = std::get_if<std::int64_t>(&layout);
    if (option && layoutIndex && !ReadInLayout(*option, static_cast<int>(*layoutIndex))) continue;
    if (option && positionIndex && !ReadAtPosition(*option, static_cast<int>(*positionIndex)))
      continue;
    if (const auto* tick = std::get_if<bool>(&value)) {
      if (*tick) options += " --" + name;
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
      options += " --" + name + "=" + std::to_string(*number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      options += " --" + name + "=" + ShellWord(*text);
    }
  }
  return options;
}

std::string RunReportText(const RunAccount& account, const RunSummary& summary) {
  std::string text;
  // The line end goes before each line but the first, so the finished text does not end in one.
  auto line = [&text](const std::string& part) {
    if (!text.empty()) text += kLineEnd;
    text += part;
  };
  // A run that never started gets this line alone, without counts or a command to repeat it.
  if (!summary.started) {
    line("Not started" + (account.notStarted.empty() ? "." : ": " + account.notStarted));
    return text;
  }
  // Delivered batches are derived: 5 batches with 2 failed read as "3 batches delivered, 2
  // failed."
  line(std::string(summary.stopped ? "Stopped" : "Finished") + ": " +
       Count(summary.documents, "document", "documents") + " made; " +
       Count(summary.batches - summary.failedBatches, "batch", "batches") + " delivered, " +
       std::to_string(summary.failedBatches) + " failed.");
  if (!account.madeNothing.empty()) line(account.madeNothing + ".");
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
    // With nothing delivered, the target asked for stands in, labelled "Folder" on channels that
    // write files.
    line(std::string(WritesFiles(account.channel) ? "Folder" : TargetsOf(account.channel)) + ": " +
         account.asked + " (nothing delivered)");
  }
  line("To repeat it: halyard-cli " + account.choices + " " + RepeatOptions(account));
  if (!account.end.empty() && account.end != account.start)
    line("Its documents carry the times they were made at, up to " + account.end +
         "; --now gives each the time of the start.");
  // A manifest can have been written and still carry a failure, so the path is tested first; "off"
  // is left for when there is neither a path nor a failure.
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
