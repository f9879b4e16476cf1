#include "form/tab_chain.h"

#include <algorithm>
#include <map>

#include "form/form_description.h"
#include "form/form_window.h"
#include "generation/form_view.h"

namespace halyard {
namespace {

Rect Intersection(const Rect& a, const Rect& b) {
  const int left = std::max(a.left, b.left);
  const int top = std::max(a.top, b.top);
  const int right = std::min(a.Right(), b.Right());
  const int bottom = std::min(a.Bottom(), b.Bottom());
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

TabChain::TabChain(const FormView& form, const FormWindow& window) : form_(form), window_(window) {
  std::map<std::string_view, std::vector<const ControlDescription*>> children;
  for (const ControlDescription& c : MainFormControls())
    if (c.tab >= 0 && c.kind != WidgetKind::kUpDown) children[c.parent].push_back(&c);
  for (auto& [parent, list] : children)
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
  auto walk = [&](auto&& self, std::string_view parent) -> void {
    for (const ControlDescription* c : children[parent]) {
      if (c->kind == WidgetKind::kGroupBox) {
        self(self, c->name);
      } else {
        stops_.push_back(c->name);
      }
    }
  };
  walk(walk, "");
}

// Whether some of the control's area survives the clipping of every box around it and of the
// client area.
bool TabChain::ShownInWindow(std::string_view stop) const {
  const Rect own = window_.Geometry(stop);
  Rect area{0, 0, own.width, own.height};
  for (const ControlDescription* c = DescribedControl(stop); c;) {
    const Rect place = window_.Geometry(c->name);
    area.left += place.left;
    area.top += place.top;
    const ControlDescription* parent = c->parent.empty() ? nullptr : DescribedControl(c->parent);
    Rect bounds = window_.ClientArea();
    if (parent) {
      const Rect box = window_.Geometry(parent->name);
      bounds = {0, 0, box.width, box.height};
    }
    area = Intersection(area, bounds);
    if (area.Empty()) return false;
    c = parent;
  }
  return true;
}

bool TabChain::TakesTab(std::string_view stop) const {
  const ControlDescription* described = DescribedControl(stop);
  if (!described || described->kind != WidgetKind::kRadio) return true;
  const auto control = ControlNamed(stop);
  if (!control || form_.Checked(*control)) return true;
  for (const ControlDescription& c : MainFormControls()) {
    if (c.kind != WidgetKind::kRadio || c.parent != described->parent) continue;
    if (const auto other = ControlNamed(c.name); other && form_.Checked(*other)) return false;
  }
  return true;
}

bool TabChain::Reachable(std::string_view stop) const {
  const auto control = ControlNamed(stop);
  if (control && !form_.Enabled(*control)) return false;
  return TakesTab(stop) && ShownInWindow(stop);
}

std::string TabChain::Next(std::string_view focus, bool forward) const {
  const int count = static_cast<int>(stops_.size());
  const auto found = std::find(stops_.begin(), stops_.end(), focus);
  int at =
      found == stops_.end() ? (forward ? -1 : count) : static_cast<int>(found - stops_.begin());
  const int step = forward ? 1 : -1;
  for (int n = 1; n <= count; ++n) {
    const int k = ((at + step * n) % count + count) % count;
    if (Reachable(stops_[static_cast<std::size_t>(k)]))
      return std::string(stops_[static_cast<std::size_t>(k)]);
  }
  return {};
}

}  // namespace halyard
