#include "verify/run_ending.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "generation/channel.h"
#include "generation/channel_defaults.h"
#include "generation/document_list.h"
#include "support/cp1253.h"
#include "support/text_compare.h"

namespace halyard::verify {
namespace {

std::string Counted(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool Digits(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `name` ends with `suffix`, without regard to case where the file system does so.
bool EndsWith(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view end = name.substr(name.size() - suffix.size());
#ifdef _WIN32
  return TextEqualNoCase(end, suffix);
#else
  return end == suffix;
#endif
}

// "N.txt" or "N-M.SAP" as the run forms them: decimal numbers, no sign.
bool RunFileName(std::string_view name, bool sap) {
  const std::string_view suffix = sap ? ".SAP" : ".txt";
  if (!EndsWith(name, suffix)) return false;
  name.remove_suffix(suffix.size());
  if (!sap) return Digits(name) && name[0] != '0';
  const std::size_t dash = name.find('-');
  return dash != std::string_view::npos && Digits(name.substr(0, dash)) &&
         Digits(name.substr(dash + 1));
}

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
#else
constexpr const char* kSeparators = "/";
#endif

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

// The run's option `name`, when it records one of that kind.
template <typename T>
std::optional<T> RunOption(const RunRecord& run, std::string_view name) {
  for (const auto& [given, value] : run.options)
    if (given == name)
      if (const T* v = std::get_if<T>(&value)) return *v;
  return std::nullopt;
}

// The batches of the list of an All docs or Specific run, with its rounds; none for another.
std::optional<std::int64_t> ListedBatches(const RunRecord& run) {
  const auto mode = RunOption<std::string>(run, "mode");
  const std::int64_t rounds = RunOption<std::int64_t>(run, kRoundsOption).value_or(1);
  if (mode == "all")
    return DocumentList::AllDocsRound(RunOption<bool>(run, "negative").value_or(false)) * rounds;
  if (mode == "specific") return rounds;
  return std::nullopt;
}

// The number of a file name "N.txt"; 0 for another name.
std::int64_t AsciiNumber(std::string_view name) {
  if (!RunFileName(name, false)) return 0;
  name.remove_suffix(4);
  std::int64_t n = 0;
  for (const char c : name) n = n * 10 + (c - '0');
  return n;
}

std::string_view NameIn(std::string_view target) {
  const std::size_t cut = target.find_last_of(kSeparators);
  return cut == std::string_view::npos ? target : target.substr(cut + 1);
}

}  // namespace

RunEnding CheckRunEnding(const RunRecord& run, const RecordCounts& counts,
                         const std::optional<SummaryRecord>& summary,
                         std::vector<std::string> misnumbered) {
  RunEnding ending;
  const std::string where =
      counts.lastBatch == 0 ? "the manifest ends before its first batch"
                            : "the manifest ends after batch " + std::to_string(counts.lastBatch);
  const std::int64_t failed = counts.batches - counts.delivered;
  if (!summary) {
    ending.unfinished = "the run did not finish; " + where;
    return ending;
  }
  const SummaryRecord& s = *summary;
  // A run that ended as it should: every batch made, its failures each a batch record.
  if (!(s.exit == 0 || (s.exit == 1 && failed > 0)))
    ending.unfinished = "the run did not finish (exit " + std::to_string(s.exit) + "); " + where;
  const auto compare = [&](std::int64_t counted, std::int64_t recorded, const char* one,
                           const char* many) {
    if (counted != recorded)
      ending.miscounts.push_back("the summary counts " + Counted(counted, one, many) +
                                 " where the manifest records " + std::to_string(recorded));
  };
  compare(s.documents, counts.documents, "document", "documents");
  compare(s.batches, counts.batches, "batch", "batches");
  compare(s.delivered, counts.delivered, "delivered batch", "delivered batches");
  compare(s.failed, failed, "failed batch", "failed batches");

  // A run that ended as it should made the whole list of its mode, unless it was to end at its
  // first failed batch and one did.
  const bool endedAtFailure =
      RunOption<bool>(run, kStopOnFailureOption).value_or(false) && failed > 0;
  const std::optional<std::int64_t> listed = ListedBatches(run);
  if (!ending.unfinished && !endedAtFailure && listed && *listed != counts.batches)
    ending.unfinished = "the run made " + std::to_string(counts.batches) + " of the " +
                        Counted(*listed, "batch", "batches") + " of its list; " + where;
  ending.misnumbered = std::move(misnumbered);
  return ending;
}

std::optional<std::string> MisnumberedBatch(const RunRecord& run, const BatchRecord& b) {
  // An ASCII run numbers its files on from its first one, batch by batch.
  const auto firstFile = RunOption<std::int64_t>(run, kFirstFileOption);
  if (ChannelNamed(run.channel) != Channel::kAscii || !firstFile) return std::nullopt;
  const std::string name = Cp1253ToUtf8(std::string(NameIn(b.target)));
  if (AsciiNumber(name) == *firstFile + b.batch - 1) return std::nullopt;
  return "batch " + std::to_string(b.batch) + " went to " + name +
         " where the run's files are numbered from " + std::to_string(*firstFile) + ".txt";
}

std::vector<std::string> UnrecordedFiles(const RunRecord& run,
                                         const std::vector<std::string_view>& targets) {
  const auto channel = ChannelNamed(run.channel);
  if (!channel || !WritesFiles(*channel)) return {};
  const bool sap = *channel == Channel::kSap;
  // An ASCII run's files begin at its first file; those below it were there before.
  const std::int64_t firstFile = RunOption<std::int64_t>(run, kFirstFileOption).value_or(1);
  // The names each folder's batches took, by what their targets hold before the name: the
  // folder's text and the separator; sorted, to be looked up.
  std::map<std::string, std::vector<std::string_view>> recorded;
  for (const std::string_view target : targets) {
    const std::size_t cut = target.find_last_of(kSeparators);
    const std::size_t name = cut == std::string_view::npos ? 0 : cut + 1;
    recorded[std::string(target.substr(0, name))].push_back(target.substr(name));
  }
  for (auto& [prefix, names] : recorded) std::sort(names.begin(), names.end());
  if (recorded.empty()) {
    for (const auto& [name, value] : run.options) {
      const auto* text = std::get_if<std::string>(&value);
      if (name == "target" && text && !text->empty())
        recorded[Cp1253ToUtf8(*text) + channel_defaults::kPathSeparator];
    }
  }

  std::vector<std::string> unrecorded;
  for (const auto& [prefix, names] : recorded) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(PathOf(prefix.empty() ? "." : prefix), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      std::string name = NameOf(it->path());
      if (RunFileName(name, sap) &&
          !std::binary_search(names.begin(), names.end(), std::string_view(name)) &&
          (sap || AsciiNumber(name) >= firstFile))
        found.push_back(std::move(name));
    }
    // Numbers in their order: the shorter first, then as text.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& name : found) unrecorded.push_back(prefix + name);
  }
  return unrecorded;
}

}  // namespace halyard::verify
