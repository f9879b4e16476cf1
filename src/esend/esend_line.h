#pragma once
// The fiscal ESEND data line of one document: its numbered fields, the complex form that packs
// the optional data into the civil card, code and series fields, and the four layouts.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/text_format.h"

namespace halyard {

// The numbers of the line's fields: the enumerated layouts write them before "=", the positional
// layout counts its values by them. A number not named here never carries a value.
namespace esend_field {
inline constexpr int kIssuerVat = 1;
inline constexpr int kCustomerVat = 2;
inline constexpr int kCivilCard = 4;
inline constexpr int kCode = 9;
inline constexpr int kSeries = 10;
inline constexpr int kDocNumber = 11;
inline constexpr int kNet = 14;
inline constexpr int kVat = 19;
inline constexpr int kTotal = 21;
inline constexpr int kCurrency = 22;
inline constexpr int kWithholding = 27;
inline constexpr int kDocDate = 28;
inline constexpr int kFuelType = 29;
inline constexpr int kFuelQuantity = 30;
inline constexpr int kRelDocType = 31;
inline constexpr int kRelDocNumber = 32;
inline constexpr int kRelSeries = 33;
inline constexpr int kStationLicence = 36;
inline constexpr int kHighest = 36;

// The fields every line holds, in the order of the enumerated layouts.
inline constexpr int kMandatory[] = {kIssuerVat, kCustomerVat, kCivilCard, kCode,  kSeries,
                                     kDocNumber, kNet,         kVat,       kTotal, kCurrency};
// The optional data's own fields outside the complex form, in the order the enumerated layouts
// write them: the station licence before the relative document.
inline constexpr int kOptional[] = {kWithholding,    kDocDate,    kFuelType,     kFuelQuantity,
                                    kStationLicence, kRelDocType, kRelDocNumber, kRelSeries};
// The nine values of layout 3, in their order.
inline constexpr int kNine[] = {kCustomerVat, kCivilCard, kCode,  kSeries,  kDocNumber,
                                kNet,         kVat,       kTotal, kCurrency};
// The positional layout's count of values in the complex form, and without it.
inline constexpr int kComplexPositions = kCurrency;
inline constexpr int kAllPositions = kHighest;

// Whether field `number` ever carries a value.
constexpr bool Carries(int number) {
  switch (number) {
    case kIssuerVat:
    case kCustomerVat:
    case kCivilCard:
    case kCode:
    case kSeries:
    case kDocNumber:
    case kNet:
    case kVat:
    case kTotal:
    case kCurrency:
    case kWithholding:
    case kDocDate:
    case kFuelType:
    case kFuelQuantity:
    case kRelDocType:
    case kRelDocNumber:
    case kRelSeries:
    case kStationLicence:
      return true;
    default:
      return false;
  }
}
}  // namespace esend_field

// Everything the line carries, gathered by the composer at the moment it asks for the line.
struct EsendValues {
  std::string_view issuerVat;          // esend_field::kIssuerVat
  std::string_view customerVat;        // kCustomerVat
  std::int32_t code = 0;               // kCode
  std::string_view series;             // kSeries
  std::int32_t docNumber = 0;          // kDocNumber
  std::string_view docNumberText;      // the same as "%d" writes it, when written already
  double net = 0, vat = 0, total = 0;  // kNet, kVat, kTotal
  // The same three as "%.2lf" writes them, when the caller has written them already: amounts
  // of whole cents (a document's are), of which the line copies these texts and takes the
  // general form from them rather than writing the doubles again. Empty: from the doubles.
  std::string_view netText, vatText, totalText;
  std::string_view currencyCode;    // kCurrency
  std::string_view civilCard;       // kCivilCard
  double withholding = 0;           // kWithholding
  std::string_view docDate;         // kDocDate, "yyyymmdd" or empty
  std::int32_t fuelType = 0;        // kFuelType
  double fuelQuantity = 0;          // kFuelQuantity
  std::int32_t relDocType = 0;      // kRelDocType
  std::int32_t relDocNumber = 0;    // kRelDocNumber
  std::string_view relSeries;       // kRelSeries
  std::string_view stationLicence;  // kStationLicence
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
// The same, added to a text under way.
void AddEsendLine(TextBuilder& out, const EsendValues& values, const EsendOptions& options);
std::string BuildEsendLine(const EsendValues& values, const EsendOptions& options);

}  // namespace halyard
