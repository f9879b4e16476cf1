#include "recorder/recorded_options.h"

#include <cstdint>
#include <cstdio>

#include "recorder/form_options.h"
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

// The option's control as the run reads it.
ManifestValue Recorded(const FormOption& option, const FormView& f) {
  const Control c = option.control;
  switch (option.kind) {
    case FormOptionKind::kFlag:
      return f.Checked(c);
    case FormOptionKind::kClearingFlag:
      return !f.Checked(c);
    case FormOptionKind::kNumber:
      return std::int64_t{option.reading(f.Text(c))};
    case FormOptionKind::kText:
      return f.Text(c);
    case FormOptionKind::kIndex:
      return std::int64_t{f.ItemIndex(c)};
    case FormOptionKind::kNumberCode:
      return std::int64_t{LeadingInteger(f.Text(c))};
    case FormOptionKind::kWordCode:
      return std::string(FirstWord(f.Text(c)));
    case FormOptionKind::kDate:
      return f.Checked(c) ? ManifestValue(DateText(f.Date(c))) : ManifestValue(nullptr);
    case FormOptionKind::kRadio:
      for (const RadioChoice& choice : option.choices)
        if (f.Checked(choice.radio)) return std::string(choice.value);
      return std::string();
  }
  return nullptr;
}

}  // namespace

RecordedOptionList RecordedOptions(const FormView& f, char decimalMark) {
  RecordedOptionList recorded;
  for (const FormOption& option : FormOptions())
    recorded.emplace_back(std::string(option.name), Recorded(option, f));
  recorded.emplace_back("target", f.Text(Control::OUTPRINTER));
  recorded.emplace_back(kDecimalSeparatorOption, std::string(1, decimalMark));
  return recorded;
}

}  // namespace halyard
