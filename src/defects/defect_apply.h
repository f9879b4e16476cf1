#pragma once
// Puts one fault into one composed document: the document stays as the composer made it but for
// that fault, so that a reader finds exactly that fault in it.

#include <cstdint>
#include <optional>

#include "defects/defect_kind.h"
#include "defects/esend_edit.h"
#include "output/document.h"
#include "support/random.h"

namespace halyard::defects {

// What a fault needs to know of a document beside its text.
struct DefectContext {
  EsendForm esend;
  // The number the document before it in its batch prints; nothing for a batch's first.
  std::optional<std::int32_t> previousNumber;
};

// Whether `kind` can go into a document of this context: esend-total and missing-field need an
// ESEND line, duplicate-number a document before it in its batch.
bool Fits(DefectKind kind, const DefectContext& context);

// Puts the fault `kind` into `document` and changes nothing else; `random` draws its details
// (the field, line or byte, and which way a cent goes).
//   esend-total: the ESEND line's total one cent up or down.
//   vat-rounding: the printed VAT one cent up or down and the printed total with it; the ESEND
//     line's VAT, total and withholding (8 per cent of the total) agree with them.
//   missing-field: one of the fields every ESEND line has, with its delimiter, left out.
//   lf-line-ends: every CR LF becomes LF.
//   undefined-byte: one byte of the copy keyword after the type name (or the keyword itself,
//     when empty) becomes a byte Windows-1253 leaves undefined.
//   long-line: one of the rules, the column titles, an item line or a totals line gets one
//     more hyphen or blank, before its last word, its words unchanged.
//   duplicate-number: the heading and the ESEND line carry `previousNumber`.
// False, with the document unchanged, when the kind does not fit or the document lacks the part
// the fault changes.
bool ApplyDefect(DefectKind kind, cPRDOC& document, const DefectContext& context, Random& random);

}  // namespace halyard::defects
