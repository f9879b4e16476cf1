/*
 * Keeps one State record per control, indexed by the enum value, and makes reads and writes follow
 * the kind of control. A drop-down list derives its text from its selected item, while other
 * controls store text of their own. Ticking a radio clears the rest of its group. Redraws, event
 * turns and messages have no visible effect here: they are counted or recorded, and the last two
 * then call a hook if one is set.
 */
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

// The fuel list gets its items but no selection, so its index stays -1 and its text reads empty
// until one is chosen. The document type, currency and customer lists start without items; the
// Generator adds them.
MemoryForm::MemoryForm() {
  namespace d = form_defaults;
  StateOf(Control::OUT_ASCII).checked = true;
  StateOf(Control::DOCENUM2).checked = true;
  StateOf(Control::OFDOCS).text = d::kOfDocs;
  StateOf(Control::OFBATCH).text = d::kOfBatch;
  StateOf(Control::INTERVAL).text = d::kInterval;
  StateOf(Control::DOCAUTORESET).checked = true;
  StateOf(Control::OFLINES).text = d::kOfLines;
  for (const auto& fuel : FuelTypeItems()) StateOf(Control::FUELTYPE).items.push_back(fuel);
  StateOf(Control::ISSUERVATNR).text = d::kIssuerVat;
  StateOf(Control::ESEAUTORESET).checked = true;
  for (auto item : d::kEsLocationItems) StateOf(Control::ESLOCATION).items.emplace_back(item);
  StateOf(Control::ESLOCATION).itemIndex = d::kEsLocationIndex;
  StateOf(Control::SEPARAT).text = d::kSeparator;
  for (auto item : d::kOrganosisItems) StateOf(Control::ORGANOSIS).items.emplace_back(item);
  StateOf(Control::ORGANOSIS).itemIndex = d::kOrganosisIndex;
  StateOf(Control::COPYDETECT).text = d::kCopyDetect;
  StateOf(Control::COMPLEX).checked = true;
  StateOf(Control::ButtonStop).enabled = false;
  StateOf(Control::LabelStatus).text = d::kStatus;
}

std::string MemoryForm::Text(Control control) const {
  const State& s = StateOf(control);
  if (!IsDropDownList(control)) return s.text;
  // No selection, or an index past the end, reads as empty text.
  if (s.itemIndex < 0 || s.itemIndex >= static_cast<int>(s.items.size())) return {};
  return s.items[static_cast<std::size_t>(s.itemIndex)];
}

void MemoryForm::SetText(Control control, std::string_view text) {
  State& s = StateOf(control);
  if (!IsDropDownList(control)) {
    s.text = text;
    return;
  }
  // Setting a drop-down's text selects the first item equal to it, byte for byte. Without a match
  // the selection is dropped, and the text that was asked for is not kept.
  const auto found = std::find(s.items.begin(), s.items.end(), text);
  s.itemIndex = found == s.items.end() ? -1 : static_cast<int>(found - s.items.begin());
}

bool MemoryForm::Checked(Control control) const {
  return StateOf(control).checked;
}

void MemoryForm::SetChecked(Control control, bool checked) {
  if (checked) {
    // Runs only on ticking, and only for the group that holds the control; a control in neither
    // group changes alone. Unticking a radio ticks no other, so a group can end with none ticked.
    auto clear = [&](const auto& group) {
      if (In(group, control))
        for (Control other : group) StateOf(other).checked = false;
    };
    clear(kChannelRadios);
    clear(kModeRadios);
  }
  StateOf(control).checked = checked;
}

int MemoryForm::ItemIndex(Control control) const {
  return StateOf(control).itemIndex;
}

void MemoryForm::SetItemIndex(Control control, int index) {
  State& s = StateOf(control);
  // An index outside the items becomes -1: with three items, 2 is kept while 3 deselects. Fill the
  // list before selecting.
  s.itemIndex = index >= 0 && index < static_cast<int>(s.items.size()) ? index : -1;
  // An editable control copies the chosen item into its text; with no valid index the old text
  // stays.
  if (!IsDropDownList(control) && s.itemIndex >= 0)
    s.text = s.items[static_cast<std::size_t>(index)];
}

std::vector<std::string> MemoryForm::Items(Control control) const {
  return StateOf(control).items;
}

void MemoryForm::ClearItems(Control control) {
  State& s = StateOf(control);
  s.items.clear();
  // A drop-down now reads as empty, while an editable control keeps its text.
  s.itemIndex = -1;
}

void MemoryForm::AddItem(Control control, std::string_view text) {
  State& s = StateOf(control);
  if (control == Control::OUTPRINTER) {
    // This one list stays sorted by TextLess. The upper bound puts a new item after those that
    // compare equal, so equals keep their order of arrival and duplicates are kept.
    const auto at =
        std::upper_bound(s.items.begin(), s.items.end(), text,
                         [](std::string_view a, const std::string& b) { return TextLess(a, b); });
    s.items.emplace(at, text);
  } else {
    s.items.emplace_back(text);
  }
}

CalendarDate MemoryForm::Date(Control control) const {
  return StateOf(control).date;
}
void MemoryForm::SetDate(Control control, CalendarDate date) {
  StateOf(control).date = date;
}
bool MemoryForm::Enabled(Control control) const {
  return StateOf(control).enabled;
}
void MemoryForm::SetEnabled(Control control, bool enabled) {
  StateOf(control).enabled = enabled;
}

void MemoryForm::RedrawNow(Control control) {
  ++StateOf(control).redraws;
}

void MemoryForm::ProcessPendingEvents() {
  // Counted before the hook runs, so a hook that reads EventTurns sees its own turn included, 1 on
  // the first call.
  ++eventTurns_;
  if (pendingEventsHook_) pendingEventsHook_();
}

void MemoryForm::ShowMessage(std::string_view message) {
  messages_.emplace_back(message);
  if (messageHook_) messageHook_(message);
}

}  // namespace halyard
