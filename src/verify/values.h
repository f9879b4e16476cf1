#pragma once
// The values a reader takes from a document: line numbers and quoted texts for the reasons,
// series letters, dates and times, decimal numbers read exactly, the undefined bytes of
// Windows-1253, and the reference tables looked up by what a document prints.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "generation/tables.h"

namespace halyard::verify {

// A line's number from 1, for a reason.
std::string LineNumber(std::size_t lineIndex);
// A document's text for a reason: UTF-8, quoted, a long text cut.
std::string Quoted(std::string_view cp1253);

bool IsSeries(std::string_view text);     // two capital Greek letters of the series alphabet
bool IsDigits(std::string_view text);     // one decimal digit or more, nothing else
bool IsTimestamp(std::string_view text);  // "dd-mm-yyyy hh:mm:ss", a real date and time
bool IsDocDate(std::string_view text);    // "yyyymmdd", a real date

// Bytes that Windows-1253 leaves undefined, and whether a text holds any.
const std::array<bool, 256>& UndefinedBytes();
bool HasUndefinedByte(std::string_view bytes);
// What a text holds that no document may: a byte Windows-1253 leaves undefined, a CR that no LF
// follows.
struct ByteFaults {
  bool undefinedByte = false;
  bool crWithoutLf = false;
};
ByteFaults FaultsIn(std::string_view bytes);

// The sample customer of a VAT number, the item of a code; null for none.
const Customer* CustomerByVat(std::string_view vat);
const Item* ItemByCode(std::string_view code);
std::int64_t PriceCents(const Item& item);
bool IsCurrency(std::string_view code);  // an ISO 4217 code of the currency table
bool IsFuelType(std::int32_t code);      // a code of the fuel type list
// The document type whose name, followed by a blank, begins the line: the longest such name.
const DocType* TypeNamedIn(std::string_view line);

// A decimal number read exactly: its digits without the mark, and how many stood after it.
struct Decimal {
  std::int64_t digits = 0;
  int scale = 0;
  // The value in units of 10^-wanted, when it has no more decimals than that.
  std::optional<std::int64_t> In(int wanted) const;
};
// A number with exactly `decimals` decimals after a full stop ("%.2lf", "%.3lf").
std::optional<Decimal> ReadFixed(std::string_view text, int decimals);
// The general number form: digits, and a decimal mark with digits that do not end in 0; the
// mark `mark`, or when none is given a full stop or a comma.
std::optional<Decimal> ReadGeneral(std::string_view text, std::optional<char> mark);

}  // namespace halyard::verify
