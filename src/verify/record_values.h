#pragma once
// The values of a composed document that its manifest record repeats, read from its text as a
// reader reads them.

#include <string_view>

#include "output/document.h"

namespace halyard::verify {

// Views into the document; empty where the document does not print the value.
struct RecordValues {
  std::string_view customerVat;      // after "ΑΦΜ " in the customer block
  std::string_view net, vat, total;  // the totals block's amounts, "123.40"
  std::string_view esend;            // the ESEND line's lines, joined by their CR LF
};

RecordValues ReadRecordValues(const cPRDOC& document);

}  // namespace halyard::verify
