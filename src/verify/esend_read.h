#pragma once
// The ESEND line read back: its layout, its fields by number, and the optional data unpacked
// from fields 4, 9 and 10 of the complex form. Only the line's own form is judged here; what it
// says is held against the printed document by the document check.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "esend/esend_line.h"
#include "verify/finding.h"

namespace halyard::verify {

// The parts of `text` between the delimiters, empty ones kept.
std::vector<std::string_view> Split(std::string_view text, std::string_view delimiter);

// The number of an enumerated field, its key "n=" of one or two digits at the start of `part`; -1
// when the part has none.
int FieldKey(std::string_view part);

// An empty ESEND line: the layout list had no selection.
inline constexpr int kNoLayout = -1;

struct EsendFields {
  int layout = kNoLayout;
  bool complexForm = false;
  // The values as written, by field number (esend_field); the layout decides which are present.
  std::array<std::optional<std::string_view>, esend_field::kHighest + 1> field;
  // The plain values, taken from their fields or unpacked from the complex form.
  std::optional<std::string_view> civilCard, code, series, withholding, docDate, fuelType,
      fuelQuantity, stationLicence, relDocType, relDocNumber, relSeries;
  // Whether the amounts, the withholding and the fuel quantity are in the general number form
  // (the positional layout) rather than with fixed decimals.
  bool generalNumbers = false;
  // The decimal mark of the general numbers: the one given, or the one most of the amounts
  // show; none when they show none.
  std::optional<char> decimalMark;
};

// What is known of what a line was written with, from the run's record: texts of fields that
// may hold the delimiter ";" and the positional layout's decimal mark, which may be ";" too. A
// field that begins with its known text is split after it.
struct EsendTexts {
  std::optional<std::string> issuerVat;
  std::optional<std::string> civilCard;  // which begins its field in the complex form
  std::optional<char> decimalMark;
};

// Reads `text` (the line's lines joined by CR LF) in `layout`, or in whichever layout its form
// shows when no layout is given. Breaches of the line's form go to `findings`; nothing comes
// back when the line cannot be read in any layout. Without a known decimal mark, a positional
// line whose ";" are more than its fields is read with ";" as its mark when that gives every
// position a value it can hold.
std::optional<EsendFields> ReadEsend(std::string_view text, std::optional<int> layout,
                                     FindingList& findings, const EsendTexts& known = {});

// The layout a line's form shows: CR LF inside for layout 0, a numbered first field for layout
// 1, a closing ";" for layout 2, otherwise layout 3; kNoLayout for an empty line.
int EsendLayoutOf(std::string_view text);

}  // namespace halyard::verify
