#pragma once
// Locale-independent number and column formatting for document texts. Nothing here goes
// through the C locale, so a process whose locale writes a decimal comma still gets full stops.

#include <cstdint>
#include <string>
#include <string_view>

namespace halyard {

// %d: signed decimal.
void AppendInt(std::string& out, std::int64_t value);
// %Nd: right-aligned in `width`, never cut.
void AppendIntRight(std::string& out, std::int64_t value, int width);
// %.Nlf: fixed notation with `decimals` decimals, rounded to nearest, a full stop as the mark.
void AppendFixed(std::string& out, double value, int decimals);
// %W.Nlf: the same, right-aligned in `width`, never cut.
void AppendFixedRight(std::string& out, double value, int decimals, int width);
// %-Ws: left-aligned and filled with blanks to `width`, never cut.
void AppendLeft(std::string& out, std::string_view text, int width);

// The general form: rounded to 15 significant digits, fixed notation, no trailing zeros and
// no trailing decimal mark; `decimalMark` stands between the whole and the fraction.
std::string GeneralForm(double value, char decimalMark);
// The same, appended to `out`.
void AppendGeneral(std::string& out, double value, char decimalMark);

}  // namespace halyard
