/*
 * Holds the table of the command line's run options and the check that an option has an effect on
 * the run at hand. Each entry joins a name, group, value hint and help to a function that parses
 * the value into Options, and may add one that gives the value for the run record. ReadOnly
 * attaches the channels, layouts and positions that an option counts for; the help text and
 * CheckReadByRun both draw on these. The check reads the channel and the manifest from Options, so
 * the arguments must be parsed before it is called.
 */
#include "run_options.h"

#include <algorithm>
#include <utility>

#include "defects/defect_maker.h"
#include "esend/esend_line.h"
#include "generation/channel.h"
#include "generation/channel_defaults.h"
#include "recorder/form_options.h"
#include "recorder/recorded_options.h"
#include "support/cp1253.h"
#include "support/integers.h"
#include "values.h"

namespace halyard::cli {
namespace {

// Because this throws and is marked as not returning, the setters below can use a parsed value
// right after the test that calls it.
[[noreturn]] void Bad(const std::string& message) {
  throw BadArgument(message);
}

// The default values are taken from channel_defaults, so the help follows when one of those
// constants changes.
std::string TargetHelp() {
  namespace c = channel_defaults;
  return "the folder of ascii and sap (default " + std::string(c::kFolder) +
         "), the port (default " + std::string(c::kPort) +
         "), the virtual printer address (default " + std::string(c::kVirtualPrinter) +
         ") or the print queue, printed to without a dialog (default the first installed, in "
         "alphabetical order); - writes the ascii channel's batches to standard output, byte "
         "for byte as its files would hold them";
}

// A text option as the record holds it: Windows-1253, or null when it was not given.
ManifestValue RecordedText(const std::optional<std::string>& utf8) {
  return utf8 ? ManifestValue(Utf8ToCp1253(*utf8)) : ManifestValue(nullptr);
}

// "--rounds" for the record's "rounds", which verify reads under that name.
std::string Long(const char* recordedName) {
  return "--" + std::string(recordedName);
}

// Whether the run record holds a flag: a flag that names no run (help, version) is not held.
enum class Held { kInRecord, kNot };

// A flag: given, it sets its member of the options, which the record holds as it stands.
template <bool Options::*kMember>
RunOption Flag(std::string name, std::string_view group, std::string help, Held held) {
  // kMember is a template argument, so both functions reach the member without capturing anything.
  // The value hint is empty and the setter ignores its text, as a flag takes no value.
  RunOption flag{std::move(name),
                 group,
                 "",
                 std::move(help),
                 [](Options& o, const std::string&) { o.*kMember = true; },
                 nullptr};
  // Gives the member whether or not the flag was given, so the record can hold false as well as
  // true. A kNot flag keeps its null function.
  if (held == Held::kInRecord)
    flag.recorded = [](const Options& o, const RunStart&) { return ManifestValue(o.*kMember); };
  return flag;
}

std::string ChannelsPhrase(const std::vector<Channel>& channels) {
  std::vector<std::string> names;
  for (const Channel channel : channels) names.emplace_back(ChannelName(channel));
  return OptionPhrase("--channel", names);
}

// Where the option is read, as its refusal and --help say it.
std::string ReadWhere(const ReadBy& r) {
  // Channels come first: an option limited by channels is described by them, and its layouts are
  // named only when the channel list is empty. Positions are not part of the phrase; ReadOnly and
  // CheckReadByRun word them separately.
  if (!r.channels.empty())
    return ChannelsPhrase(r.channels) + (r.manifestToo ? " or --manifest" : "");
  return IndexesPhrase("--layout", r.layouts);
}

// The option's help followed by the runs that take it: "...; taken by --channel virtual alone".
RunOption ReadOnly(RunOption option, ReadBy readBy) {
  // With manifestToo the option is also taken on other channels once --manifest is given, so the
  // help must not end in "alone". --overwrite names its two channels and then every channel beside
  // --manifest, while --spooler-library is taken by its one channel alone.
  option.help += "; taken by " +
                 (readBy.manifestToo
                      ? ChannelsPhrase(readBy.channels) + ", and by every channel beside --manifest"
                      : ReadWhere(readBy) + " alone");
  // readBy lists the positions that take the option, while the help names the others, beside which
  // it is refused.
  if (!readBy.positions.empty())
    option.help +=
        "; refused beside " + IndexesPhrase("--position", PositionsOtherThan(readBy.positions));
  // Moved only now, since the help text above is still built from readBy.
  option.readBy = std::move(readBy);
  return option;
}

// An entry's fields are, in order, the name, the group, the value hint, the help, the setter and
// the record function. A null record function means that the entry itself supplies nothing for the
// record, as with --channel and --seed. The does and notDone texts of a ReadBy are pieces of one
// sentence put together in CheckReadByRun: does stands before the channels or layouts that read
// the option, notDone after the one that does not.
std::vector<RunOption> MakeRunOptions() {
  constexpr std::string_view kWhat = "What to make";
  constexpr std::string_view kWhere = "Where they go";
  constexpr std::string_view kRun = "Run";
  return {
      {Long(kRoundsOption), kWhat, "N",
       "make the list of --mode all (or the one type of --mode specific) N times over in one "
       "run, 1 to 1000000, the documents and files numbered on (default 1)",
       [](Options& o, const std::string& v) { o.rounds = WholeNumber("--rounds", v, 1, 1000000); },
       [](const Options& o, const RunStart&) { return ManifestValue(o.rounds.value_or(1)); }},
      {"--channel", kWhere, ChannelNameList("|", "|"), "the output channel (default ascii)",
       [](Options& o, const std::string& v) {
         const auto channel = ChannelNamed(v);
         if (!channel) Bad("--channel: expected " + ChannelNameList() + ": " + v);
         o.channel = *channel;
       },
       nullptr},
      {"--target", kWhere, "TEXT", TargetHelp(),
       [](Options& o, const std::string& v) { o.target = PlainText("--target", v); }, nullptr},
      ReadOnly(Flag<&Options::overwrite>(
                   "--overwrite", kWhere,
                   "replace files of the names this run writes when the folder holds them "
                   "already, and the manifest (without it a SAP name that a file has already is "
                   "drawn again)",
                   Held::kInRecord),
               {.channels = {Channel::kAscii, Channel::kSap},
                .manifestToo = true,
                .does = "replaces what is there already of",
                .notDone = "writes no files"}),
      ReadOnly(Flag<&Options::append>(
                   Long(kAppendOption), kWhere,
                   "number the ascii files on after the highest N.txt the folder holds already, "
                   "instead of from 1.txt (the documents' own numbers are the run's, as always)",
                   Held::kInRecord),
               {.channels = {Channel::kAscii},
                .does = "numbers on the files of",
                .notDone = "numbers no files"}),
      Flag<&Options::show>(
          "--show", kWhere,
          "show the documents on standard output for reading (UTF-8, line feeds, a rule between "
          "two documents) instead of delivering them",
          Held::kInRecord),
      ReadOnly({"--spooler-library", kWhere, "FILE",
                "the virtual printer's library (default libcorvapi.so beside halyard-cli, then in "
                "the system's library path)",
                [](Options& o, const std::string& v) {
                  o.spoolerLibrary = PlainText("--spooler-library", v);
                },
                [](const Options& o, const RunStart&) { return RecordedText(o.spoolerLibrary); }},
               {.channels = {Channel::kVirtual},
                .does = "the library loaded by",
                .notDone = "loads no library"}),

      {"--seed", kRun, "N",
       "seed of the random source, -2147483648 to 4294967295, a negative N the same 32 bits as "
       "N + 4294967296 (default drawn afresh; the summary names it)",
       [](Options& o, const std::string& v) {
         // The cast wraps modulo 2 to the power 32, so -1 becomes 4294967295, the same seed as
         // that number given outright. The range is checked first, so no larger number is silently
         // cut down to 32 bits.
         o.seed = static_cast<std::uint32_t>(WholeNumber("--seed", v, kInt32Min, 4294967295));
       },
       nullptr},
      {"--now", kRun, "\"YYYY-MM-DD hh:mm:ss\"",
       "fixed local time printed on the documents (default the clock)",
       [](Options& o, const std::string& v) { o.now = TimeValue("--now", v); }, nullptr},
      {Long(kCountersOption), kRun, "DOC,REL,FILE",
       "the document number, the relative document number and the ASCII file number the run "
       "goes on from, as a window's run after its first does (default: the numbers drawn for a "
       "new program, and 0)",
       [](Options& o, const std::string& v) {
         o.counters = ParseCounters(v);
         if (!o.counters)
           Bad("--counters: expected three whole numbers of 32 bits, DOC,REL,FILE: " + v);
       },
       // Where the run went on from, given or not, so that another run can go on from there.
       [](const Options&, const RunStart& start) {
         return ManifestValue(CountersText(start.counters));
       }},
      ReadOnly({"--decimal-separator", kRun, "C",
                "decimal mark of the positional layout, one character (default the locale's)",
                [](Options& o, const std::string& v) {
                  const std::string mark = DocumentText("--decimal-separator", v);
                  // The length is that of the text DocumentText returns, not of v. Refusing an
                  // empty text here is also what makes mark[0] below valid.
                  if (mark.size() != 1) Bad("--decimal-separator: expected one character: " + v);
                  o.decimalMark = mark[0];
                },
                nullptr},
               {.layouts = {kAllFieldsPositional},
                .positions = kWithTheLine,
                .does = "the decimal mark of",
                .notDone = "writes its amounts in a fixed form"}),
      {"--manifest", kRun, "FILE",
       "write a record of the run, of each document and of each batch to FILE (JSON Lines) as "
       "the run goes, for halyard-cli verify --manifest",
       [](Options& o, const std::string& v) { o.manifest = PlainText("--manifest", v); },
       [](const Options& o, const RunStart&) { return RecordedText(o.manifest); }},
      {"--defect", kRun, "KIND[,KIND...]",
       "put one of these faults into each document, at random, and mark it in the manifest, "
       "for testing that a signing chain refuses it (--list-defects names the kinds)",
       [](Options& o, const std::string& v) {
         const auto kinds = defects::ParseDefectKinds(v);
         if (!kinds.Ok()) Bad("--defect: " + kinds.Message());
         // The text is kept as typed for the record, the parsed kinds beside it for the run.
         o.defectKinds = v;
         // --defect and --defect-rate share this object and may come in either order. Making it
         // anew here would drop a rate that was set before.
         if (!o.defects) o.defects.emplace();
         o.defects->kinds = *kinds;
       },
       [](const Options& o, const RunStart&) { return RecordedText(o.defectKinds); }},
      {"--defect-rate", kRun, "R",
       "the share of the documents that get a fault of --defect, 0 to 1 (default 1)",
       [](Options& o, const std::string& v) {
         const auto rate = defects::ParseDefectRate(v);
         if (!rate.Ok()) Bad("--defect-rate: " + rate.Message());
         o.defectRate = v;
         // Made only when --defect has not made it already, so the kinds set there survive.
         if (!o.defects) o.defects.emplace();
         o.defects->rate = *rate;
       },
       // The rate the faults were put in at, its default too when --defect was given.
       [](const Options& o, const RunStart&) {
         // With --defect alone the rate text is empty and "1" is recorded, which must agree with
         // the rate the defects use by default. With neither option the result is null.
         return RecordedText(o.defects ? o.defectRate.value_or("1") : o.defectRate);
       }},
      Flag<&Options::listDefects>("--list-defects", kRun,
                                  "list the kinds of fault of --defect and exit", Held::kNot),
      ReadOnly({"--jobs", kRun, "N",
                "batch files written at once, 1 to 64; 1 writes each batch as it is made "
                "(default one for each processor, at most 4)",
                [](Options& o, const std::string& v) {
                  // The range of 1 to 64 is checked before the cast, so narrowing to int loses
                  // nothing.
                  o.jobs = static_cast<int>(WholeNumber("--jobs", v, 1, 64));
                },
                [](const Options& o, const RunStart&) {
                  // Null tells that the number was left to the default; the number then used is
                  // not worked out here.
                  return o.jobs ? ManifestValue(std::int64_t{*o.jobs}) : ManifestValue(nullptr);
                }},
               {.channels = {Channel::kAscii, Channel::kSap},
                .does = "the batch files written at once by",
                .notDone = "writes no files"}),
      Flag<&Options::stopOnFailure>(
          Long(kStopOnFailureOption), kRun,
          "end the run at its first failed batch (default go on with the next batch)",
          Held::kInRecord),
      {"--summary", kRun, "text|json",
       "the summary on standard output: one line (default), or one JSON object on one line for "
       "scripts, printed with --quiet too",
       [](Options& o, const std::string& v) {
         if (v == "text")
           o.summary = Options::Summary::kText;
         else if (v == "json")
           o.summary = Options::Summary::kJson;
         else
           Bad("--summary: expected text or json: " + v);
       },
       [](const Options& o, const RunStart&) {
         // The default is recorded by its name, not as null, so a run without --summary still
         // gives "text".
         return ManifestValue(std::string(o.summary == Options::Summary::kJson ? "json" : "text"));
       }},
      Flag<&Options::quiet>("--quiet", kRun,
                            "no progress and no summary but that of --summary json",
                            Held::kInRecord),
      Flag<&Options::help>("-h,--help", kRun, "show this help and exit", Held::kNot),
      Flag<&Options::version>("--version", kRun, "show the version and exit", Held::kNot),
  };
}

}  // namespace

// The table is built on the first call and kept to the program's end, so callers may hold
// references to its entries.
const std::vector<RunOption>& RunOptions() {
  static const std::vector<RunOption> options = MakeRunOptions();
  return options;
}

// For --spooler-library on the ascii channel this reads "--spooler-library: the library loaded by
// --channel virtual; the ascii channel loads no library".
std::string NotReadHere(const std::string& option, const std::string& readWhere,
                        const std::string& notHere) {
  return option + ": " + readWhere + "; " + notHere;
}

// Throws BadArgument at the first limit the run does not meet, trying channel, position and layout
// in that order. It does not look at whether the option was given, so it is meant for given
// options alone: --spooler-library would be refused on the ascii channel even if nobody had typed
// it. An option with an empty ReadBy passes.
void CheckReadByRun(const RunOption& option, const Options& options, const RunPlace& place) {
  const ReadBy& r = option.readBy;
  const auto refuse = [&](const std::string& notHere) {
    Bad(NotReadHere(option.name, std::string(r.does) + " " + ReadWhere(r), notHere));
  };
  const auto& channels = r.channels;
  // An empty channel list sets no limit. With manifestToo, a given --manifest is enough on any
  // channel, so --overwrite passes on the printer channel when a manifest is written, and
  // otherwise the message adds that none is given.
  if (!channels.empty() && (!r.manifestToo || !options.manifest) &&
      std::find(channels.begin(), channels.end(), options.channel) == channels.end())
    refuse("the " + std::string(ChannelName(options.channel)) + " channel " +
           std::string(r.notDone) + (r.manifestToo ? ", and no --manifest is given" : ""));
  // An empty list sets no limit, and a negative index passes as well, so an option is refused only
  // for an index that is known and not listed.
  const auto reads = [](const std::vector<int>& indexes, int index) {
    return indexes.empty() || index < 0 ||
           std::find(indexes.begin(), indexes.end(), index) != indexes.end();
  };
  // Tested before the layout, so when neither fits, the message speaks of the position. Its reason
  // is the shared kNoLine, as notDone is worded for a channel or a layout.
  if (!reads(r.positions, place.position))
    refuse(IndexesPhrase("--position", {place.position}) + " " + std::string(kNoLine));
  if (!reads(r.layouts, place.layout))
    refuse(IndexesPhrase("--layout", {place.layout}) + " " + std::string(r.notDone));
}

// Undoes Long: "--rounds" gives "rounds". The search runs from the end so that "-h,--help" gives
// "help", past its short form. The name must hold "--", or the cut would fall in the wrong place.
std::string RecordedName(const RunOption& option) {
  return option.name.substr(option.name.rfind("--") + 2);
}

}  // namespace halyard::cli
