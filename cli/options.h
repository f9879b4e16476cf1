#pragma once
// The command line's options: each sets one control of the form, its default the form's own.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "generation/form_view.h"
#include "generation/run.h"
#include "support/clock.h"

namespace halyard::cli {

struct Options {
  Channel channel = Channel::kAscii;
  std::optional<std::string> target;  // UTF-8 as typed
  std::optional<std::uint64_t> seed;
  std::optional<LocalTime> now;
  std::optional<char> decimalMark;
  std::optional<std::string> spoolerLibrary;  // the virtual printer's library file
  bool quiet = false;
  bool help = false;
  bool version = false;
  // The form settings, applied in the order given once the form's lists exist.
  std::vector<std::pair<std::string, std::string>> formSettings;  // option name, value
};

// An argument the command line does not take; what() names it.
class BadArgument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses argv; on a bad argument throws BadArgument naming it.
Options Parse(const std::vector<std::string>& args);

// Sets the form's controls from the parsed options; throws BadArgument for a value that names
// nothing on the form (an unknown document type, currency, fuel).
void ApplyToForm(const Options& options, FormView& form);

std::string Usage();

}  // namespace halyard::cli
