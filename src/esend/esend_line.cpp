#include "esend/esend_line.h"

#include <cstdlib>

#include "support/integers.h"
#include "support/text_format.h"

namespace halyard {
namespace {

namespace f = esend_field;

// The civil card field in complex form: civil card, "#date", "?fuel!quantity" and "]licence".
void AppendComplexCivilCard(std::string& out, const EsendValues& v) {
  out += v.civilCard;
  if (!v.docDate.empty()) {
    out += '#';
    out += v.docDate;
  }
  if (v.fuelType >= 1) {
    out += '?';
    AppendInt(out, v.fuelType);
    out += '!';
    AppendFixed(out, v.fuelQuantity, 3);
    if (!v.stationLicence.empty()) {
      out += ']';
      out += v.stationLicence;
    }
  }
}

// The code field in complex form: the code and "$withholding".
void AppendComplexCode(std::string& out, const EsendValues& v) {
  AppendInt(out, v.code);
  if (v.withholding != 0) {
    out += '$';
    AppendFixed(out, v.withholding, 2);
  }
}

// The series field in complex form: the series and "#type#number#series" of the relative document.
void AppendComplexSeries(std::string& out, const EsendValues& v) {
  out += v.series;
  if (v.relDocType >= 1) {
    out += '#';
    AppendInt(out, v.relDocType);
    out += '#';
    AppendInt(out, v.relDocNumber);
    out += '#';
    out += v.relSeries;
  }
}

void AppendCivilCardField(std::string& out, const EsendValues& v, bool complex) {
  if (complex) {
    AppendComplexCivilCard(out, v);
  } else {
    out += v.civilCard;
  }
}
void AppendCodeField(std::string& out, const EsendValues& v, bool complex) {
  if (complex) {
    AppendComplexCode(out, v);
  } else {
    AppendInt(out, v.code);
  }
}
void AppendSeriesField(std::string& out, const EsendValues& v, bool complex) {
  if (complex) {
    AppendComplexSeries(out, v);
  } else {
    out += v.series;
  }
}

// Layouts 0 and 1: "n=value" fields joined by `sep`.
void AppendEnumerated(std::string& out, const EsendValues& v, bool complex, std::string_view sep) {
  // Starts field `number` and gives the text to append its value to.
  bool first = true;
  auto field = [&](int number) -> std::string& {
    if (!first) out += sep;
    first = false;
    AppendInt(out, number);
    out += '=';
    return out;
  };
  field(f::kIssuerVat) += v.issuerVat;
  field(f::kCustomerVat) += v.customerVat;
  AppendCivilCardField(field(f::kCivilCard), v, complex);
  AppendCodeField(field(f::kCode), v, complex);
  AppendSeriesField(field(f::kSeries), v, complex);
  AppendInt(field(f::kDocNumber), v.docNumber);
  AppendFixed(field(f::kNet), v.net, 2);
  AppendFixed(field(f::kVat), v.vat, 2);
  AppendFixed(field(f::kTotal), v.total, 2);
  field(f::kCurrency) += v.currencyCode;
  if (!complex) {
    if (v.withholding != 0) AppendFixed(field(f::kWithholding), v.withholding, 2);
    if (!v.docDate.empty()) field(f::kDocDate) += v.docDate;
    if (v.fuelType >= 1) {
      AppendInt(field(f::kFuelType), v.fuelType);
      AppendFixed(field(f::kFuelQuantity), v.fuelQuantity, 3);
      if (!v.stationLicence.empty()) field(f::kStationLicence) += v.stationLicence;
    }
    if (v.relDocType >= 1) {
      AppendInt(field(f::kRelDocType), v.relDocType);
      AppendInt(field(f::kRelDocNumber), v.relDocNumber);
      field(f::kRelSeries) += v.relSeries;
    }
  }
}

// Layout 2: the values of fields 1 to N by position, each followed by ";".
void AppendPositional(std::string& out, const EsendValues& v, bool complexTicked, char mark) {
  const int count = complexTicked ? f::kComplexPositions : f::kAllPositions;
  const bool fuel = v.fuelType >= 1;
  const bool relative = v.relDocType >= 1;
  for (int k = 1; k <= count; ++k) {
    switch (k) {
      case f::kIssuerVat:
        out += v.issuerVat;
        break;
      case f::kCustomerVat:
        out += v.customerVat;
        break;
      case f::kCivilCard:
        AppendCivilCardField(out, v, complexTicked);
        break;
      case f::kCode:
        AppendCodeField(out, v, complexTicked);
        break;
      case f::kSeries:
        AppendSeriesField(out, v, complexTicked);
        break;
      case f::kDocNumber:
        AppendInt(out, v.docNumber);
        break;
      case f::kNet:
        AppendGeneral(out, v.net, mark);
        break;
      case f::kVat:
        AppendGeneral(out, v.vat, mark);
        break;
      case f::kTotal:
        AppendGeneral(out, v.total, mark);
        break;
      case f::kCurrency:
        out += v.currencyCode;
        break;
      case f::kWithholding:
        AppendGeneral(out, v.withholding, mark);
        break;
      case f::kDocDate:
        out += v.docDate;
        break;
      case f::kFuelType:
        if (fuel) AppendInt(out, v.fuelType);
        break;
      case f::kFuelQuantity:
        if (fuel) AppendGeneral(out, v.fuelQuantity, mark);
        break;
      case f::kRelDocType:
        if (relative) AppendInt(out, v.relDocType);
        break;
      case f::kRelDocNumber:
        if (relative) AppendInt(out, v.relDocNumber);
        break;
      case f::kRelSeries:
        if (relative) out += v.relSeries;
        break;
      case f::kStationLicence:
        if (fuel) out += v.stationLicence;
        break;
      default:
        break;
    }
    out += ';';
  }
}

// Layout 3: nine values, always in complex form, joined by ";".
void AppendNineFields(std::string& out, const EsendValues& v) {
  out += v.customerVat, out += ';';
  AppendComplexCivilCard(out, v), out += ';';
  AppendComplexCode(out, v), out += ';';
  AppendComplexSeries(out, v), out += ';';
  AppendInt(out, v.docNumber), out += ';';
  AppendFixed(out, v.net, 2), out += ';';
  AppendFixed(out, v.vat, 2), out += ';';
  AppendFixed(out, v.total, 2), out += ';';
  out += v.currencyCode;
}

}  // namespace

std::int32_t RelDocType(std::int32_t code, std::string_view relDocTypeText) {
  if (code < 0) return code == INT32_MIN ? 0 : -code;
  if (code == kSpecialCancelCode) return LeadingInteger(relDocTypeText);
  return 0;
}

void AppendEsendLine(std::string& out, const EsendValues& values, const EsendOptions& options) {
  const bool complex = options.layout == kNineFieldsComplex || options.complexTicked;
  switch (options.layout) {
    case kEnumeratedPerLine:
      AppendEnumerated(out, values, complex, "\r\n");
      break;
    case kEnumeratedSingleLine:
      AppendEnumerated(out, values, complex, ";");
      break;
    case kAllFieldsPositional:
      AppendPositional(out, values, options.complexTicked, options.decimalMark);
      break;
    case kNineFieldsComplex:
      AppendNineFields(out, values);
      break;
    default:
      break;
  }
}

std::string BuildEsendLine(const EsendValues& values, const EsendOptions& options) {
  std::string out;
  AppendEsendLine(out, values, options);
  return out;
}

}  // namespace halyard
