#pragma once
// The faults a run can put into its documents on purpose, for testing a signing chain's refusal
// of bad documents: their names, what each changes, and the list and rate a tester asks for.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/outcome.h"

namespace halyard::defects {

enum class DefectKind {
  kEsendTotal,       // the ESEND line's total one cent off the printed one
  kVatRounding,      // the VAT one cent off, on the document and in the ESEND line alike
  kMissingField,     // one field of the ESEND line left out
  kLfLineEnds,       // LF line ends instead of CR LF
  kUndefinedByte,    // a byte Windows-1253 leaves undefined, in the copy keyword
  kLongLine,         // one fixed-width line one column too long
  kDuplicateNumber,  // the number of the document before it again
};

inline constexpr std::array<DefectKind, 7> kDefectKinds = {
    DefectKind::kEsendTotal,     DefectKind::kVatRounding,   DefectKind::kMissingField,
    DefectKind::kLfLineEnds,     DefectKind::kUndefinedByte, DefectKind::kLongLine,
    DefectKind::kDuplicateNumber};

// The kind's name as the command line and the manifest write it, such as "esend-total".
const char* DefectName(DefectKind kind);
// One line on what the kind changes in a document.
const char* DefectDescription(DefectKind kind);
// The kind of a name; nothing for a name that is none.
std::optional<DefectKind> DefectByName(std::string_view name);

// "; the kinds are esend-total, vat-rounding, ...": the names of every kind, for a message.
std::string DefectKindsNamed();

// Every kind's name and description, one kind a line, the descriptions in one column.
std::string DefectListing();

// Kinds named in a comma list ("esend-total,long-line"), in the order given. Fails naming an
// unknown, empty or repeated kind, with the list of kinds.
Result<std::vector<DefectKind>> ParseDefectKinds(std::string_view list);

// A share of the documents from 0 to 1, written as a decimal number with a full stop ("0.25",
// "1"). Fails for any other text or value, with the list of kinds.
Result<double> ParseDefectRate(std::string_view text);

}  // namespace halyard::defects
