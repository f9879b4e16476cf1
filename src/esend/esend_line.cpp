#include "esend/esend_line.h"

#include <cstdlib>

#include "support/integers.h"
#include "support/text_format.h"

namespace halyard {
namespace {

namespace f = esend_field;

// The civil card field in complex form: civil card, "#date", "?fuel!quantity" and "]licence".
void AppendComplexCivilCard(TextBuilder& out, const EsendValues& v) {
  out.Add(v.civilCard);
  if (!v.docDate.empty()) {
    out.Add('#');
    out.Add(v.docDate);
  }
  if (v.fuelType >= 1) {
    out.Add('?');
    out.AddInt(v.fuelType);
    out.Add('!');
    out.AddFixed(v.fuelQuantity, 3);
    if (!v.stationLicence.empty()) {
      out.Add(']');
      out.Add(v.stationLicence);
    }
  }
}

// The code field in complex form: the code and "$withholding".
void AppendComplexCode(TextBuilder& out, const EsendValues& v) {
  out.AddInt(v.code);
  if (v.withholding != 0) {
    out.Add('$');
    out.AddFixed(v.withholding, 2);
  }
}

// The series field in complex form: the series and "#type#number#series" of the relative document.
void AppendComplexSeries(TextBuilder& out, const EsendValues& v) {
  out.Add(v.series);
  if (v.relDocType >= 1) {
    out.Add('#');
    out.AddInt(v.relDocType);
    out.Add('#');
    out.AddInt(v.relDocNumber);
    out.Add('#');
    out.Add(v.relSeries);
  }
}

void AppendCivilCardField(TextBuilder& out, const EsendValues& v, bool complex) {
  if (complex) {
    AppendComplexCivilCard(out, v);
  } else {
    out.Add(v.civilCard);
  }
}
void AppendCodeField(TextBuilder& out, const EsendValues& v, bool complex) {
  if (complex) {
    AppendComplexCode(out, v);
  } else {
    out.AddInt(v.code);
  }
}
void AppendSeriesField(TextBuilder& out, const EsendValues& v, bool complex) {
  if (complex) {
    AppendComplexSeries(out, v);
  } else {
    out.Add(v.series);
  }
}

// Layouts 0 and 1: "n=value" fields joined by `sep`.
void AppendEnumerated(TextBuilder& out, const EsendValues& v, bool complex, std::string_view sep) {
  // Starts field `number` and gives the text to append its value to.
  bool first = true;
  auto field = [&](int number) -> TextBuilder& {
    if (!first) out.Add(sep);
    first = false;
    out.AddInt(number);
    out.Add('=');
    return out;
  };
  field(f::kIssuerVat).Add(v.issuerVat);
  field(f::kCustomerVat).Add(v.customerVat);
  AppendCivilCardField(field(f::kCivilCard), v, complex);
  AppendCodeField(field(f::kCode), v, complex);
  AppendSeriesField(field(f::kSeries), v, complex);
  field(f::kDocNumber).AddInt(v.docNumber);
  field(f::kNet).AddFixed(v.net, 2);
  field(f::kVat).AddFixed(v.vat, 2);
  field(f::kTotal).AddFixed(v.total, 2);
  field(f::kCurrency).Add(v.currencyCode);
  if (!complex) {
    if (v.withholding != 0) field(f::kWithholding).AddFixed(v.withholding, 2);
    if (!v.docDate.empty()) field(f::kDocDate).Add(v.docDate);
    if (v.fuelType >= 1) {
      field(f::kFuelType).AddInt(v.fuelType);
      field(f::kFuelQuantity).AddFixed(v.fuelQuantity, 3);
      if (!v.stationLicence.empty()) field(f::kStationLicence).Add(v.stationLicence);
    }
    if (v.relDocType >= 1) {
      field(f::kRelDocType).AddInt(v.relDocType);
      field(f::kRelDocNumber).AddInt(v.relDocNumber);
      field(f::kRelSeries).Add(v.relSeries);
    }
  }
}

// Layout 2: the values of fields 1 to N by position, each followed by ";".
void AppendPositional(TextBuilder& out, const EsendValues& v, bool complexTicked, char mark) {
  const int count = complexTicked ? f::kComplexPositions : f::kAllPositions;
  const bool fuel = v.fuelType >= 1;
  const bool relative = v.relDocType >= 1;
  for (int k = 1; k <= count; ++k) {
    switch (k) {
      case f::kIssuerVat:
        out.Add(v.issuerVat);
        break;
      case f::kCustomerVat:
        out.Add(v.customerVat);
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
        out.AddInt(v.docNumber);
        break;
      case f::kNet:
        out.AddGeneral(v.net, mark);
        break;
      case f::kVat:
        out.AddGeneral(v.vat, mark);
        break;
      case f::kTotal:
        out.AddGeneral(v.total, mark);
        break;
      case f::kCurrency:
        out.Add(v.currencyCode);
        break;
      case f::kWithholding:
        out.AddGeneral(v.withholding, mark);
        break;
      case f::kDocDate:
        out.Add(v.docDate);
        break;
      case f::kFuelType:
        if (fuel) out.AddInt(v.fuelType);
        break;
      case f::kFuelQuantity:
        if (fuel) out.AddGeneral(v.fuelQuantity, mark);
        break;
      case f::kRelDocType:
        if (relative) out.AddInt(v.relDocType);
        break;
      case f::kRelDocNumber:
        if (relative) out.AddInt(v.relDocNumber);
        break;
      case f::kRelSeries:
        if (relative) out.Add(v.relSeries);
        break;
      case f::kStationLicence:
        if (fuel) out.Add(v.stationLicence);
        break;
      default:
        break;
    }
    out.Add(';');
  }
}

// Layout 3: nine values, always in complex form, joined by ";".
void AppendNineFields(TextBuilder& out, const EsendValues& v) {
  out.Add(v.customerVat), out.Add(';');
  AppendComplexCivilCard(out, v), out.Add(';');
  AppendComplexCode(out, v), out.Add(';');
  AppendComplexSeries(out, v), out.Add(';');
  out.AddInt(v.docNumber), out.Add(';');
  out.AddFixed(v.net, 2), out.Add(';');
  out.AddFixed(v.vat, 2), out.Add(';');
  out.AddFixed(v.total, 2), out.Add(';');
  out.Add(v.currencyCode);
}

}  // namespace

std::int32_t RelDocType(std::int32_t code, std::string_view relDocTypeText) {
  if (code < 0) return code == INT32_MIN ? 0 : -code;
  if (code == kSpecialCancelCode) return LeadingInteger(relDocTypeText);
  return 0;
}

void AddEsendLine(TextBuilder& out, const EsendValues& values, const EsendOptions& options) {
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

void AppendEsendLine(std::string& out, const EsendValues& values, const EsendOptions& options) {
  TextBuilder builder(out);
  AddEsendLine(builder, values, options);
  builder.Flush();
}

std::string BuildEsendLine(const EsendValues& values, const EsendOptions& options) {
  std::string out;
  AppendEsendLine(out, values, options);
  return out;
}

}  // namespace halyard
