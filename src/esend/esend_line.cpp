#include "esend/esend_line.h"

#include <cstdlib>

#include "support/integers.h"
#include "support/text_format.h"

namespace halyard {
namespace {

namespace f = esend_field;

// The document number, from its text when the caller gave it.
void AddDocNumber(TextBuilder& out, const EsendValues& v) {
  if (v.docNumberText.empty())
    out.AddInt(v.docNumber);
  else
    out.Add(v.docNumberText);
}

// An amount with two decimals, and in the general form: from its text when the caller gave it.
void AddAmount(TextBuilder& out, std::string_view text, double value) {
  if (text.empty())
    out.AddFixed(value, 2);
  else
    out.Add(text);
}
inline void AddGeneralAmount(TextBuilder& out, std::string_view text, double value, char mark) {
  if (text.size() - 4 <= 12 && text[0] != '-')  // "0.00" to 13 whole digits; not empty
    out.AddGeneralOfCents(text, mark);
  else
    out.AddGeneral(value, mark);
}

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
  AddDocNumber(field(f::kDocNumber), v);
  AddAmount(field(f::kNet), v.netText, v.net);
  AddAmount(field(f::kVat), v.vatText, v.vat);
  AddAmount(field(f::kTotal), v.totalText, v.total);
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
  int ended = 0;  // positions ended with their ";" so far
  // Ends the positions before field `k`, whose value comes next; the fields come in order.
  auto at = [&](int k) -> TextBuilder& {
    out.AddRepeated(';', static_cast<std::size_t>(k - 1 - ended));
    ended = k - 1;
    return out;
  };
  at(f::kIssuerVat).Add(v.issuerVat);
  at(f::kCustomerVat).Add(v.customerVat);
  AppendCivilCardField(at(f::kCivilCard), v, complexTicked);
  AppendCodeField(at(f::kCode), v, complexTicked);
  AppendSeriesField(at(f::kSeries), v, complexTicked);
  AddDocNumber(at(f::kDocNumber), v);
  AddGeneralAmount(at(f::kNet), v.netText, v.net, mark);
  AddGeneralAmount(at(f::kVat), v.vatText, v.vat, mark);
  AddGeneralAmount(at(f::kTotal), v.totalText, v.total, mark);
  at(f::kCurrency).Add(v.currencyCode);
  if (count == f::kAllPositions) {
    // The optional data stand at their positions when given; the withholding always does.
    at(f::kWithholding).AddGeneral(v.withholding, mark);
    at(f::kDocDate).Add(v.docDate);
    const bool fuel = v.fuelType >= 1;
    if (fuel) {
      at(f::kFuelType).AddInt(v.fuelType);
      at(f::kFuelQuantity).AddGeneral(v.fuelQuantity, mark);
    }
    if (v.relDocType >= 1) {
      at(f::kRelDocType).AddInt(v.relDocType);
      at(f::kRelDocNumber).AddInt(v.relDocNumber);
      at(f::kRelSeries).Add(v.relSeries);
    }
    if (fuel) at(f::kStationLicence).Add(v.stationLicence);
  }
  out.AddRepeated(';', static_cast<std::size_t>(count - ended));
}

// Layout 3: nine values, always in complex form, joined by ";".
void AppendNineFields(TextBuilder& out, const EsendValues& v) {
  out.Add(v.customerVat), out.Add(';');
  AppendComplexCivilCard(out, v), out.Add(';');
  AppendComplexCode(out, v), out.Add(';');
  AppendComplexSeries(out, v), out.Add(';');
  AddDocNumber(out, v), out.Add(';');
  AddAmount(out, v.netText, v.net), out.Add(';');
  AddAmount(out, v.vatText, v.vat), out.Add(';');
  AddAmount(out, v.totalText, v.total), out.Add(';');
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
