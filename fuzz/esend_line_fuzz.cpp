// The ESEND line against a reference written out from the line's rules: its fields, the complex
// form, the four layouts and the number forms, for any texts and numbers a document can carry.
//
// Input: the layout, "Complex" and the decimal mark (a byte each); then the texts issuer VAT,
// customer VAT, series, currency, civil card, date, relative series, station licence and the
// relative type's list text; then the numbers code, document number, relative document number,
// fuel type, net, VAT and total in cents, fuel quantity in thousandths; then "Parakratisi" (a
// byte).
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "esend/esend_line.h"
#include "fuzz_input.h"
#include "reference_integers.h"

namespace {

using halyard::EsendValues;

std::string D(std::int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return text;
}

std::string F(double value, int decimals) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Rounded to 15 significant digits, without trailing zeros or a trailing mark: what %.15g
// writes for the sizes met here, the mark replaced.
std::string G(double value, char mark) {
  char text[512];
  std::snprintf(text, sizeof text, "%.15g", value);
  std::string general = text;
  for (char& c : general) {
    if (c == '.') c = mark;
  }
  return general;
}

struct Reference {
  const EsendValues& v;
  int layout;
  bool complexTicked;
  char mark;

  std::string Field4(bool complex) const {
    std::string out(v.civilCard);
    if (!complex) return out;
    if (!v.docDate.empty()) out += "#" + std::string(v.docDate);
    if (v.fuelType >= 1) {
      out += "?" + D(v.fuelType) + "!" + F(v.fuelQuantity, 3);
      if (!v.stationLicence.empty()) out += "]" + std::string(v.stationLicence);
    }
    return out;
  }
  std::string Field9(bool complex) const {
    std::string out = D(v.code);
    if (complex && v.withholding != 0) out += "$" + F(v.withholding, 2);
    return out;
  }
  std::string Field10(bool complex) const {
    std::string out(v.series);
    if (complex && v.relDocType >= 1)
      out += "#" + D(v.relDocType) + "#" + D(v.relDocNumber) + "#" + std::string(v.relSeries);
    return out;
  }

  // Layouts 0 and 1: "number=value" for the fields the line carries, joined by `sep`.
  std::string Enumerated(const std::string& sep, bool complex) const {
    std::vector<std::pair<int, std::string>> fields = {{1, std::string(v.issuerVat)},
                                                       {2, std::string(v.customerVat)},
                                                       {4, Field4(complex)},
                                                       {9, Field9(complex)},
                                                       {10, Field10(complex)},
                                                       {11, D(v.docNumber)},
                                                       {14, F(v.net, 2)},
                                                       {19, F(v.vat, 2)},
                                                       {21, F(v.total, 2)},
                                                       {22, std::string(v.currencyCode)}};
    if (!complex) {
      if (v.withholding != 0) fields.emplace_back(27, F(v.withholding, 2));
      if (!v.docDate.empty()) fields.emplace_back(28, std::string(v.docDate));
      if (v.fuelType >= 1) {
        fields.emplace_back(29, D(v.fuelType));
        fields.emplace_back(30, F(v.fuelQuantity, 3));
        if (!v.stationLicence.empty()) fields.emplace_back(36, std::string(v.stationLicence));
      }
      if (v.relDocType >= 1) {
        fields.emplace_back(31, D(v.relDocType));
        fields.emplace_back(32, D(v.relDocNumber));
        fields.emplace_back(33, std::string(v.relSeries));
      }
    }
    std::string out;
    for (const auto& [number, value] : fields) {
      if (!out.empty()) out += sep;
      out += D(number) + "=" + value;
    }
    return out;
  }

  // Layout 2: the values of fields 1 to 22 or 36 by position, each followed by ";".
  std::string Positional() const {
    std::string value[37];  // by field number; the numbers without a value stay empty
    value[1] = v.issuerVat;
    value[2] = v.customerVat;
    value[4] = Field4(complexTicked);
    value[9] = Field9(complexTicked);
    value[10] = Field10(complexTicked);
    value[11] = D(v.docNumber);
    value[14] = G(v.net, mark);
    value[19] = G(v.vat, mark);
    value[21] = G(v.total, mark);
    value[22] = v.currencyCode;
    value[27] = G(v.withholding, mark);
    value[28] = v.docDate;
    if (v.fuelType >= 1) {
      value[29] = D(v.fuelType);
      value[30] = G(v.fuelQuantity, mark);
      value[36] = v.stationLicence;
    }
    if (v.relDocType >= 1) {
      value[31] = D(v.relDocType);
      value[32] = D(v.relDocNumber);
      value[33] = v.relSeries;
    }
    std::string out;
    for (int k = 1; k <= (complexTicked ? 22 : 36); ++k) out += value[k] + ";";
    return out;
  }

  std::string NineFields() const {
    return std::string(v.customerVat) + ";" + Field4(true) + ";" + Field9(true) + ";" +
           Field10(true) + ";" + D(v.docNumber) + ";" + F(v.net, 2) + ";" + F(v.vat, 2) + ";" +
           F(v.total, 2) + ";" + std::string(v.currencyCode);
  }

  std::string Line() const {
    const bool complex = layout == 3 || complexTicked;
    switch (layout) {
      case 0:
        return Enumerated("\r\n", complex);
      case 1:
        return Enumerated(";", complex);
      case 2:
        return Positional();
      case 3:
        return NineFields();
      default:
        return {};
    }
  }
};

// The relative document's type by its rule: the absolute value of a negative code, the leading
// integer of the list text for code 215, else 0. The one negative code without an absolute value
// in 32 bits counts as no relative document.
std::int32_t ReferenceRelDocType(std::int32_t code, const std::string& listText) {
  if (code < 0) return code == INT32_MIN ? 0 : -code;
  if (code == 215) return halyard::fuzz::ReferenceLeading(listText);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  halyard::fuzz::FuzzInput input(data, size);
  const int layout = static_cast<int>(input.Byte() % 6) - 1;  // -1 and 4: no layout chosen
  const bool complexTicked = input.Byte() & 1;
  const std::uint8_t markByte = input.Byte();
  const char mark = markByte == 0 ? '.' : static_cast<char>(markByte);
  const std::string issuerVat = input.Text(), customerVat = input.Text(), series = input.Text(),
                    currency = input.Text(), civilCard = input.Text(), docDate = input.Text(),
                    relSeries = input.Text(), licence = input.Text(), relList = input.Text();

  EsendValues v;
  v.issuerVat = issuerVat;
  v.customerVat = customerVat;
  v.series = series;
  v.currencyCode = currency;
  v.civilCard = civilCard;
  v.docDate = docDate;
  v.relSeries = relSeries;
  v.stationLicence = licence;
  v.code = input.Decimal();
  v.docNumber = input.Decimal();
  v.relDocNumber = input.Decimal();
  v.fuelType = input.Decimal();
  // Amounts in cents and a quantity in thousandths, as documents have them.
  v.net = input.Decimal() / 100.0;
  v.vat = input.Decimal() / 100.0;
  v.total = input.Decimal() / 100.0;
  v.fuelQuantity = input.Decimal() / 1000.0;
  v.withholding = (input.Byte() & 1) ? v.total * 8 * 0.01 : 0;

  v.relDocType = halyard::RelDocType(v.code, relList);
  if (v.relDocType != ReferenceRelDocType(v.code, relList)) std::abort();

  const halyard::EsendOptions options{layout, complexTicked, mark};
  const std::string line = halyard::BuildEsendLine(v, options);
  if (line != Reference{v, layout, complexTicked, mark}.Line()) std::abort();
  return 0;
}
