#pragma once
// The records of a run's manifest: one JSON object a line, UTF-8, in the order the run goes: the
// run, then each batch's documents followed by the batch, and last the summary. Every text here
// is Windows-1253, as the program holds it; the manifest file carries it as UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace halyard {

// The value of one option of the run: none, a flag (true or false), a whole number or a text.
using ManifestValue = std::variant<std::nullptr_t, bool, std::int64_t, std::string>;

struct RunRecord {
  std::string version;     // "1.4.0.0"
  std::uint64_t seed = 0;  // the seed the run's random source took
  // "yyyy-mm-dd hh:mm:ss": the time pinned for the run, else the time it began with.
  std::optional<std::string> now;
  std::string channel;  // a name of kChannelNames (generation/channel.h)
  std::vector<std::pair<std::string, ManifestValue>> options;  // in the order given
};

// The names under which the run's options tell verify how its documents were laid out and what
// their ESEND lines were written with.
inline constexpr const char* kSeparatorOption = "separator";                 // a text
inline constexpr const char* kLayoutOption = "layout";                       // a whole number
inline constexpr const char* kPositionOption = "position";                   // a whole number
inline constexpr const char* kDecimalSeparatorOption = "decimal-separator";  // one character
inline constexpr const char* kIssuerVatOption = "issuer-vat";                // a text
inline constexpr const char* kCivilCardOption = "civil-card";                // a text
// And how many batches it makes and how it numbers its files: the list of its mode made this
// many times over; a flag for files numbered on after those a folder held; the number of an
// ASCII run's first file (none for the other channels); a flag for a run that ends at its first
// failed batch.
inline constexpr const char* kRoundsOption = "rounds";                  // a whole number
inline constexpr const char* kAppendOption = "append";                  // a flag
inline constexpr const char* kFirstFileOption = "first-file";           // a whole number
inline constexpr const char* kStopOnFailureOption = "stop-on-failure";  // a flag

struct DocumentRecord {
  std::int64_t batch = 0;  // from 1
  std::int64_t index = 0;  // within the batch, from 1
  std::string target;
  std::int32_t type = 0;
  std::string series;
  std::int32_t number = 0;
  std::int32_t store = 0;
  std::string customerVat;
  std::string net, vat, total;  // as printed, "123.40"
  std::string esend;            // the ESEND line
  std::string sha256;           // of the document's bytes, 64 lower-case hex digits
  std::optional<std::string> defect;
};

struct BatchRecord {
  std::int64_t batch = 0;
  std::string target;
  std::int64_t documents = 0;
  // The target file's size for ASCII and SAP, header included; the bytes handed over for the
  // others, also when the port or the spooler did not take them all.
  std::uint64_t bytes = 0;
  bool delivered = false;
  std::optional<std::string> error;  // the message when not delivered
  std::optional<std::string> reply;  // the spooler's answer, when it gave one
  // The file the spooler says it put the batch in; read back by verify.
  std::optional<std::string> spoolFile;
};

struct SummaryRecord {
  std::int64_t documents = 0, batches = 0, delivered = 0, failed = 0;
  int exit = 0;
};

}  // namespace halyard
