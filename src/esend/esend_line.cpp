#include "esend/esend_line.h"

#include <cstdlib>

#include "support/integers.h"
#include "support/text_format.h"

namespace halyard {
namespace {

// Field 4 in complex form: civil card, "#date", "?fuel!quantity" and "]licence".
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

// Field 9 in complex form: the code and "$withholding".
void AppendComplexCode(std::string& out, const EsendValues& v) {
  AppendInt(out, v.code);
  if (v.withholding != 0) {
    out += '$';
    AppendFixed(out, v.withholding, 2);
  }
}

// Field 10 in complex form: the series and "#type#number#series" of the relative document.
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

void AppendField4(std::string& out, const EsendValues& v, bool complex) {
  if (complex) {
    AppendComplexCivilCard(out, v);
  } else {
    out += v.civilCard;
  }
}
void AppendField9(std::string& out, const EsendValues& v, bool complex) {
  if (complex) {
    AppendComplexCode(out, v);
  } else {
    AppendInt(out, v.code);
  }
}
void AppendField10(std::string& out, const EsendValues& v, bool complex) {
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
  auto field = [&](const char* number) -> std::string& {
    if (!first) out += sep;
    first = false;
    out += number;
    out += '=';
    return out;
  };
  field("1") += v.issuerVat;
  field("2") += v.customerVat;
  AppendField4(field("4"), v, complex);
  AppendField9(field("9"), v, complex);
  AppendField10(field("10"), v, complex);
  AppendInt(field("11"), v.docNumber);
  AppendFixed(field("14"), v.net, 2);
  AppendFixed(field("19"), v.vat, 2);
  AppendFixed(field("21"), v.total, 2);
  field("22") += v.currencyCode;
  if (!complex) {
    if (v.withholding != 0) AppendFixed(field("27"), v.withholding, 2);
    if (!v.docDate.empty()) field("28") += v.docDate;
    if (v.fuelType >= 1) {
      AppendInt(field("29"), v.fuelType);
      AppendFixed(field("30"), v.fuelQuantity, 3);
      if (!v.stationLicence.empty()) field("36") += v.stationLicence;
    }
    if (v.relDocType >= 1) {
      AppendInt(field("31"), v.relDocType);
      AppendInt(field("32"), v.relDocNumber);
      field("33") += v.relSeries;
    }
  }
}

// Layout 2: the values of fields 1 to N by position, each followed by ";".
void AppendPositional(std::string& out, const EsendValues& v, bool complexTicked, char mark) {
  const int count = complexTicked ? 22 : 36;
  const bool fuel = v.fuelType >= 1;
  const bool relative = v.relDocType >= 1;
  for (int k = 1; k <= count; ++k) {
    switch (k) {
      case 1:
        out += v.issuerVat;
        break;
      case 2:
        out += v.customerVat;
        break;
      case 4:
        AppendField4(out, v, complexTicked);
        break;
      case 9:
        AppendField9(out, v, complexTicked);
        break;
      case 10:
        AppendField10(out, v, complexTicked);
        break;
      case 11:
        AppendInt(out, v.docNumber);
        break;
      case 14:
        AppendGeneral(out, v.net, mark);
        break;
      case 19:
        AppendGeneral(out, v.vat, mark);
        break;
      case 21:
        AppendGeneral(out, v.total, mark);
        break;
      case 22:
        out += v.currencyCode;
        break;
      case 27:
        AppendGeneral(out, v.withholding, mark);
        break;
      case 28:
        out += v.docDate;
        break;
      case 29:
        if (fuel) AppendInt(out, v.fuelType);
        break;
      case 30:
        if (fuel) AppendGeneral(out, v.fuelQuantity, mark);
        break;
      case 31:
        if (relative) AppendInt(out, v.relDocType);
        break;
      case 32:
        if (relative) AppendInt(out, v.relDocNumber);
        break;
      case 33:
        if (relative) out += v.relSeries;
        break;
      case 36:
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
