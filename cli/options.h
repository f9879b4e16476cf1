#pragma once
// The command line's options: each form option sets one control of the form, its default the
// form's own; the others say where the documents go and how the run goes.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "defects/defect_maker.h"
#include "generation/form_view.h"
#include "generation/run.h"
#include "generation/run_counters.h"
#include "support/clock.h"
#include "verify_command.h"

namespace halyard::cli {

// A command line that names no run: an unknown option, a missing or bad value.
class BadArgument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// halyard-cli list TABLE [--json].
struct ListRequest {
  bool chosen = false;
  std::string table;
  bool json = false;
  bool help = false;
};

struct Options {
  Channel channel = Channel::kAscii;
  std::optional<std::string> target;  // UTF-8 as typed
  std::optional<std::uint32_t> seed;
  std::optional<LocalTime> now;
  std::optional<RunCounters> counters;        // where the run's counters go on from
  std::optional<char> decimalMark;            // a Windows-1253 byte
  std::optional<std::string> spoolerLibrary;  // the virtual printer's library file
  std::optional<std::string> manifest;        // the run's manifest file, UTF-8 as typed
  // The faults to put into the documents, with --defect; the kinds and the rate as typed.
  std::optional<defects::DefectPlan> defects;
  std::optional<std::string> defectKinds, defectRate;
  bool listDefects = false;
  std::optional<int> jobs;             // batch files written at once
  std::optional<std::int64_t> rounds;  // the All docs or Specific list this many times over
  bool append = false;         // ASCII files numbered on after the highest one there already
  bool stopOnFailure = false;  // the run ends at its first failed batch
  enum class Summary { kText, kJson };
  Summary summary = Summary::kText;
  bool overwrite = false;
  bool show = false;  // the documents shown for reading on standard output, not delivered
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> runOptionsGiven;  // the command line's own options given, as listed
  // The form options given, each with its value as typed; checked and applied by ApplyToForm.
  std::vector<std::pair<std::string, std::string>> formSettings;  // option name, value
  VerifyRequest verify;  // the verify command, when chosen, instead of a run
  ListRequest list;      // the list command, when chosen, instead of a run

  // The documents go to standard output instead of their channel: --show, or --target - of
  // the ascii channel, which writes the bytes its files would hold.
  bool Preview() const { return show || (target && *target == "-"); }
  // Whether the command line's own option `name` ("--summary") was given.
  bool Given(std::string_view name) const {
    return std::find(runOptionsGiven.begin(), runOptionsGiven.end(), name) != runOptionsGiven.end();
  }
};

// Parses the arguments (the program name left out). Throws BadArgument naming the argument.
Options Parse(const std::vector<std::string>& args);

// Sets the form's controls from the parsed options, once the form's lists exist. Throws
// BadArgument for a value out of its range or naming nothing on the form.
void ApplyToForm(const Options& options, FormView& form);

// The --help text, and that of verify --help.
std::string Usage();
std::string VerifyUsage();
std::string ListUsage();

}  // namespace halyard::cli
