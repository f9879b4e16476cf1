#include "recorder/recorded_options.h"

#include <cstdint>
#include <cstdio>

#include "support/integers.h"

namespace halyard {
namespace {

std::string DateText(const CalendarDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

std::string_view FirstWord(std::string_view text) {
  return text.substr(0, text.find(' '));
}

}  // namespace

RecordedOptionList RecordedOptions(const FormView& f, char decimalMark) {
  const auto number = [](std::int64_t n) { return ManifestValue(n); };
  const auto text = [](std::string_view t) { return ManifestValue(std::string(t)); };
  const char* mode = f.Checked(Control::DOCENUM1)   ? "all"
                     : f.Checked(Control::DOCENUM2) ? "random"
                     : f.Checked(Control::DOCENUM3) ? "specific"
                                                    : "";
  return {
      {"mode", text(mode)},
      {"count", number(WholeInteger(f.Text(Control::OFDOCS)))},
      {"type", number(LeadingInteger(f.Text(Control::SPECIFIC)))},
      {"negative", f.Checked(Control::NEGATIVEDOC)},
      {"batch", number(LeadingInteger(f.Text(Control::OFBATCH)))},
      {"lines", number(WholeInteger(f.Text(Control::OFLINES)))},
      {"interval", number(WholeInteger(f.Text(Control::INTERVAL)))},
      {"customer", number(f.ItemIndex(Control::CUSTOMER))},
      {"copies", f.Checked(Control::COPIES)},
      {"email", text(f.Text(Control::EMAIL))},
      {"copy-keyword", text(f.Text(Control::COPYDETECT))},
      {kPositionOption, number(f.ItemIndex(Control::ESLOCATION))},
      {kSeparatorOption, text(f.Text(Control::SEPARAT))},
      {kLayoutOption, number(f.ItemIndex(Control::ORGANOSIS))},
      {"no-complex", !f.Checked(Control::COMPLEX)},
      {kIssuerVatOption, text(f.Text(Control::ISSUERVATNR))},
      {"rel-type", number(LeadingInteger(f.Text(Control::RELDOCTYPE)))},
      {"fuel", number(LeadingInteger(f.Text(Control::FUELTYPE)))},
      {"station-licence", f.Checked(Control::FUELLIC)},
      {"withholding", f.Checked(Control::PARAKRATISI)},
      {kCivilCardOption, text(f.Text(Control::CIVILCARD))},
      {"date", f.Checked(Control::DOCDATE) ? text(DateText(f.Date(Control::DOCDATE)))
                                           : ManifestValue(nullptr)},
      {"currency", text(FirstWord(f.Text(Control::CURRENCY)))},
      {"target", text(f.Text(Control::OUTPRINTER))},
      {kDecimalSeparatorOption, text(std::string(1, decimalMark))},
  };
}

}  // namespace halyard
