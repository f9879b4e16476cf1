#pragma once
// Every rule a reader can see in one document: its bytes and line ends, the widths and fixed
// texts of its lines, its customer and items, its arithmetic, and its ESEND line against what
// the document prints.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "verify/finding.h"

namespace halyard::verify {

// What the run asked for, when known; a value left unset is taken from the document itself.
struct VerifyOptions {
  std::optional<std::string> separator;  // the separator lines' text, Windows-1253
  std::optional<int> layout;             // 0 to 3; any other value: an empty ESEND line
  std::optional<int> position;           // 0 beginning, 1 middle, 2 end; any other value: nowhere
  std::optional<char> decimalMark;       // of the positional layout's numbers; else as shown
  // The texts of the ESEND fields that may hold ";": the issuer's VAT number and the civil card.
  std::optional<std::string> issuerVat, civilCard;
};

// What the checks across documents need of one document, when it could be read.
struct DocumentFacts {
  bool halyard = false;  // the document has a Halyard document's form at all
  std::optional<std::int32_t> number, store, relDocNumber;
  std::optional<std::string> series, relSeries;  // Windows-1253
  // What the run fixes once for all its documents, as this one shows it (Windows-1253): the
  // ESEND line's issuer VAT number, currency, civil card, date, fuel type and station licence,
  // the copy keyword after the type name, and the number of item lines.
  std::optional<std::string> issuerVat, currency, civilCard, docDate, fuelType, stationLicence,
      copyKeyword;
  std::optional<int> itemLines;
};

DocumentFacts CheckDocument(std::string_view document, const VerifyOptions& options,
                            FindingList& findings);

// VAT of 23 per cent of a net value, brought to cents with halves going up.
std::int64_t VatOf(std::int64_t netCents);

}  // namespace halyard::verify
