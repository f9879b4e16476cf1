#pragma once
// The ESEND line held against the document that carries it: the customer's VAT number, type,
// series, number and amounts it repeats, and the optional data it adds, each by its field's
// rules.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "verify/document_check.h"
#include "verify/esend_read.h"
#include "verify/finding.h"

namespace halyard::verify {

// What the document prints that the ESEND line repeats, as far as it could be read.
struct PrintedParts {
  std::optional<std::string_view> typeLine, series, vatNumber;
  std::size_t typeLineIndex = 0;  // the heading's first line
  std::optional<std::int32_t> number;
  std::optional<std::int64_t> net, vat, total;
};

// Holds the fields against what is printed; the relative document's number and series go to
// `facts`. True when the type name was held against the line's type code.
bool CheckEsendFields(const EsendFields& fields, const PrintedParts& printed,
                      const VerifyOptions& options, FindingList& findings, DocumentFacts& facts);

}  // namespace halyard::verify
