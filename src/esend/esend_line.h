#pragma once
// The fiscal ESEND data line of one document: its numbered fields, the complex form that packs
// the optional data into fields 4, 9 and 10, and the four layouts.

#include <cstdint>
#include <string>
#include <string_view>

namespace halyard {

// Everything the line carries, gathered by the composer at the moment it asks for the line.
struct EsendValues {
  std::string_view issuerVat;          // field 1
  std::string_view customerVat;        // field 2
  std::int32_t code = 0;               // field 9
  std::string_view series;             // field 10
  std::int32_t docNumber = 0;          // field 11
  double net = 0, vat = 0, total = 0;  // fields 14, 19, 21
  std::string_view currencyCode;       // field 22
  std::string_view civilCard;          // field 4
  double withholding = 0;              // field 27
  std::string_view docDate;            // field 28, "yyyymmdd" or empty
  std::int32_t fuelType = 0;           // field 29
  double fuelQuantity = 0;             // field 30
  std::int32_t relDocType = 0;         // field 31
  std::int32_t relDocNumber = 0;       // field 32
  std::string_view relSeries;          // field 33
  std::string_view stationLicence;     // field 36
};

enum EsendLayout : int {
  kEnumeratedPerLine = 0,
  kEnumeratedSingleLine = 1,
  kAllFieldsPositional = 2,
  kNineFieldsComplex = 3,
};

struct EsendOptions {
  int layout = kAllFieldsPositional;  // any other value gives an empty line
  bool complexTicked = true;
  char decimalMark = '.';  // of the general number form (positional layout only)
};

// The type of the document a cancelling document cancels: the code's absolute value for a
// negative code, the leading integer of the chosen relative type for the special cancelling
// document 215, otherwise 0.
std::int32_t RelDocType(std::int32_t code, std::string_view relDocTypeText);

inline constexpr std::int32_t kSpecialCancelCode = 215;

void AppendEsendLine(std::string& out, const EsendValues& values, const EsendOptions& options);
std::string BuildEsendLine(const EsendValues& values, const EsendOptions& options);

}  // namespace halyard
