#pragma once
// The command line's own options, those that set no control of the form, each written once:
// where --help lists it and what it says of it, how it sets the options, and how the manifest's
// run record holds it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generation/channel.h"
#include "generation/run_counters.h"
#include "manifest/manifest_record.h"
#include "options.h"

namespace halyard::cli {

// What the run record holds of the run's start beside the options as typed.
struct RunStart {
  std::int64_t fileNumbersAfter = 0;  // the highest ASCII file number before the run's first
  RunCounters counters;               // the counters the run goes on from
};

// The runs that read an option: given beside any other it would do nothing, and is refused.
struct ReadBy {
  std::vector<Channel> channels{};  // the channels whose runs read it; empty when every one's does
  bool manifestToo = false;         // and, beside --manifest, every channel's run
  std::vector<int> layouts{};    // the --layout indexes whose ESEND line reads it; empty when all
  std::vector<int> positions{};  // the --position indexes whose documents show it; empty: all
  // What it does where it is read, and what a channel or layout that does not read it does not
  // do: "the batch files written at once by" and "writes no files" for --jobs.
  std::string_view does{}, notDone{};
};

struct RunOption {
  std::string name;        // as typed: "--jobs"; "-h,--help" with its short form
  std::string_view group;  // the heading --help lists it under
  std::string valueName;   // what --help shows for its value; empty for a flag
  std::string help;
  void (*take)(Options& options, const std::string& value);  // a flag's value is empty
  // How the run record holds it; null where the record holds it elsewhere (the channel, the
  // seed and the clock in fields of their own, the target and the decimal mark with the form's
  // choices) or where it names no run (help, version, the list of defects).
  ManifestValue (*recorded)(const Options& options, const RunStart& start);
  ReadBy readBy{};
};

// Where the run puts its ESEND line and in which layout: the --position and --layout indexes,
// -1 for one that names none.
struct RunPlace {
  int position = -1, layout = -1;
};

// Refuses an option given that the run's channel, position or layout does not read
// (BadArgument naming it, the channel, position or layout, and what it does where it is read).
void CheckReadByRun(const RunOption& option, const Options& options, const RunPlace& place);

// The refusal's words: "--jobs: the batch files written at once by --channel ascii and sap; the
// port channel writes no files".
std::string NotReadHere(const std::string& option, const std::string& readWhere,
                        const std::string& notHere);

// In the order --help lists them, the run record following the same order.
const std::vector<RunOption>& RunOptions();

// The run record's name of an option: "jobs" for "--jobs".
std::string RecordedName(const RunOption& option);

}  // namespace halyard::cli
