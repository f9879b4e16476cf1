#include "generation/memory_form.h"

#include <algorithm>
#include <initializer_list>

#include "generation/form_defaults.h"
#include "generation/tables.h"
#include "support/text_compare.h"

namespace halyard {
namespace {

constexpr std::array kChannelRadios = {Control::OUT_ASCII, Control::OUT_WINPRINT,
                                       Control::OUT_VIRTUAL, Control::OUT_DOSPORT,
                                       Control::OUT_SAP};
constexpr std::array kModeRadios = {Control::DOCENUM1, Control::DOCENUM2, Control::DOCENUM3};

template <std::size_t N>
bool In(const std::array<Control, N>& group, Control control) {
  return std::find(group.begin(), group.end(), control) != group.end();
}

}  // namespace

bool IsDropDownList(Control control) {
  switch (control) {
    case Control::SPECIFIC:
    case Control::FUELTYPE:
    case Control::CURRENCY:
    case Control::ESLOCATION:
    case Control::ORGANOSIS:
    case Control::RELDOCTYPE:
    case Control::CUSTOMER:
      return true;
    default:
      return false;
  }
}

MemoryForm::MemoryForm() {
  namespace d = form_defaults;
  state(Control::OUT_ASCII).checked = true;
  state(Control::DOCENUM2).checked = true;
  state(Control::OFDOCS).text = d::kOfDocs;
  state(Control::OFBATCH).text = d::kOfBatch;
  state(Control::INTERVAL).text = d::kInterval;
  state(Control::DOCAUTORESET).checked = true;
  state(Control::OFLINES).text = d::kOfLines;
  for (const auto& fuel : FuelTypeItems()) state(Control::FUELTYPE).items.push_back(fuel);
  state(Control::ISSUERVATNR).text = d::kIssuerVat;
  state(Control::ESEAUTORESET).checked = true;
  for (auto item : d::kEsLocationItems) state(Control::ESLOCATION).items.emplace_back(item);
  state(Control::ESLOCATION).itemIndex = d::kEsLocationIndex;
  state(Control::SEPARAT).text = d::kSeparator;
  for (auto item : d::kOrganosisItems) state(Control::ORGANOSIS).items.emplace_back(item);
  state(Control::ORGANOSIS).itemIndex = d::kOrganosisIndex;
  state(Control::COPYDETECT).text = d::kCopyDetect;
  state(Control::COMPLEX).checked = true;
  state(Control::ButtonStop).enabled = false;
  state(Control::LabelStatus).text = d::kStatus;
}

std::string MemoryForm::Text(Control control) const {
  const State& s = state(control);
  if (!IsDropDownList(control)) return s.text;
  if (s.itemIndex < 0 || s.itemIndex >= static_cast<int>(s.items.size())) return {};
  return s.items[static_cast<std::size_t>(s.itemIndex)];
}

void MemoryForm::SetText(Control control, std::string_view text) {
  State& s = state(control);
  if (!IsDropDownList(control)) {
    s.text = text;
    return;
  }
  const auto found = std::find(s.items.begin(), s.items.end(), text);
  s.itemIndex = found == s.items.end() ? -1 : static_cast<int>(found - s.items.begin());
}

bool MemoryForm::Checked(Control control) const {
  return state(control).checked;
}

void MemoryForm::SetChecked(Control control, bool checked) {
  if (checked) {
    auto clear = [&](const auto& group) {
      if (In(group, control))
        for (Control other : group) state(other).checked = false;
    };
    clear(kChannelRadios);
    clear(kModeRadios);
  }
  state(control).checked = checked;
}

int MemoryForm::ItemIndex(Control control) const {
  return state(control).itemIndex;
}

void MemoryForm::SetItemIndex(Control control, int index) {
  State& s = state(control);
  s.itemIndex = index >= 0 && index < static_cast<int>(s.items.size()) ? index : -1;
  if (!IsDropDownList(control) && s.itemIndex >= 0)
    s.text = s.items[static_cast<std::size_t>(index)];
}

std::vector<std::string> MemoryForm::Items(Control control) const {
  return state(control).items;
}

void MemoryForm::ClearItems(Control control) {
  State& s = state(control);
  s.items.clear();
  s.itemIndex = -1;
}

void MemoryForm::AddItem(Control control, std::string_view text) {
  State& s = state(control);
  if (control == Control::OUTPRINTER) {
    const auto at =
        std::upper_bound(s.items.begin(), s.items.end(), text,
                         [](std::string_view a, const std::string& b) { return TextLess(a, b); });
    s.items.emplace(at, text);
  } else {
    s.items.emplace_back(text);
  }
}

CalendarDate MemoryForm::Date(Control control) const {
  return state(control).date;
}
void MemoryForm::SetDate(Control control, CalendarDate date) {
  state(control).date = date;
}
bool MemoryForm::Enabled(Control control) const {
  return state(control).enabled;
}
void MemoryForm::SetEnabled(Control control, bool enabled) {
  state(control).enabled = enabled;
}

void MemoryForm::RedrawNow(Control control) {
  ++state(control).redraws;
}

void MemoryForm::ProcessPendingEvents() {
  ++eventTurns_;
  if (pendingEventsHook_) pendingEventsHook_();
}

void MemoryForm::ShowMessage(std::string_view message) {
  messages_.emplace_back(message);
  if (messageHook_) messageHook_(message);
}

}  // namespace halyard
