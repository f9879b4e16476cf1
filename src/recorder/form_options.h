#pragma once
// The command line's options that set the form, one row each: the control it sets and how, the
// range it takes, its line in --help. The command line parses them from this table and the run
// record holds each under the same name, read back from the form as the run reads it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generation/form_view.h"

namespace halyard {

// What an option does to its control; the run record reads the control back to match.
enum class FormOptionKind {
  kFlag,          // sets the check box; recorded true or false
  kClearingFlag,  // clears the check box; recorded true when the box is clear
  kNumber,        // a whole number from `least` to `most` typed into the field
  kText,          // text typed into the field, Windows-1253 as the documents carry it
  kIndex,         // the index of an item of the list, from 0
  kNumberCode,    // selects the item of the list that begins with this whole number
  kWordCode,      // selects the item of the list that begins with this word and a blank
  kDate,          // "YYYY-MM-DD" into the date control, whose check box it also sets
  kRadio,         // one of the named radio buttons of `choices`
};

// A value of a kRadio option and the radio button it selects.
struct RadioChoice {
  std::string_view value;
  Control radio;
};

// How the run reads a number field (support/integers.h): `WholeInteger` or `LeadingInteger`.
using NumberReading = std::int32_t (*)(std::string_view text);

struct FormOption {
  std::string_view name{};  // "count": the option is --count, the run record's field "count"
  FormOptionKind kind{};
  Control control{};             // the control it sets; unused by kRadio, whose are in `choices`
  std::string_view group{};      // the heading of --help it stands under
  std::string_view valueName{};  // "N", "TEXT"... in --help; empty for a flag
  std::string help{};
  std::int64_t least = 0, most = 0;  // kNumber: the values the command line takes
  NumberReading reading = nullptr;   // kNumber: how the run reads the field
  std::string_view item{};           // kNumberCode, kWordCode: what an item is, "document type"
  std::string_view listedIn{};  // the table of `halyard-cli list` that shows the values, or empty
  std::vector<RadioChoice> choices{};  // kRadio
  // The values of --mode whose runs read the control ("random"); empty when every run does.
  std::vector<std::string_view> modes{};
  // The --layout indexes whose ESEND line reads the control; empty when every one does. What
  // the others do instead: "is always complex".
  std::vector<int> layouts{};
  std::string_view otherLayouts{};
  // The --position indexes whose documents carry what the control sets (kWithTheLine for what
  // the ESEND line alone shows); empty when every one does.
  std::vector<int> positions{};
  // The document types whose documents read the control; empty when every one's do. A run of
  // --mode specific makes one type, which may be none of them.
  std::vector<std::int32_t> types{};
};

// The positions that put the ESEND line into the documents: every one but the last, "nowhere".
inline const std::vector<int> kWithTheLine = {0, 1, 2};
// What the others do instead, as a refusal says it: "--position 3 puts no ESEND line in ...".
inline constexpr std::string_view kNoLine = "puts no ESEND line into the documents";

// An option and the values that read it, as help and refusals list them: "--channel ascii and
// sap", "--layout 0, 1 and 2"; the option alone for none.
std::string OptionPhrase(std::string_view option, const std::vector<std::string>& values);
std::string IndexesPhrase(std::string_view option, const std::vector<int>& indexes);

// The --position indexes that are not among `positions`.
std::vector<int> PositionsOtherThan(const std::vector<int>& positions);

// Every option that sets the form, in the order of --help and of the run record.
const std::vector<FormOption>& FormOptions();

// The option of that name ("count"), or none.
const FormOption* FindFormOption(std::string_view name);

// Whether a run of `mode` ("all", "random" or "specific", as the run record holds it) reads
// the option's control: a value the run would not read is no choice of that run.
bool ReadInMode(const FormOption& option, std::string_view mode);

// Whether the ESEND line of layout `layout` (the --layout index) reads the option's control.
bool ReadInLayout(const FormOption& option, int layout);

// Whether documents of type `code` read the option's control.
bool ReadForType(const FormOption& option, std::int32_t code);

// Whether documents with their ESEND line at `position` (the --position index) show what the
// option's control sets.
bool ReadAtPosition(const FormOption& option, int position);

// The ESEND data line's layouts of --layout, by index: what each puts on the line.
const std::vector<std::string>& LayoutDescriptions();

}  // namespace halyard
