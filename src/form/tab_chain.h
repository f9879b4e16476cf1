#pragma once
// The window's tab stops in the order of its design, forward and backward. A stop takes the
// focus only while the tester can reach it: enabled, taking the focus by Tab (of a group of
// radio buttons only the selected one, as on every desktop; the arrow keys choose within the
// group), and not clipped away by a folded box around it; Tab and Shift+Tab pass over the
// others. Labels and up-downs are no stops; a box's controls stand where the box stands.

#include <string>
#include <string_view>
#include <vector>

namespace halyard {

class FormView;
class FormWindow;

class TabChain {
 public:
  // The stops of the form description, in the design's order.
  TabChain(const FormView& form, const FormWindow& window);

  // The reachable stop after (or before) `focus`, round the ends; from outside the chain ("" or
  // a control that is no stop) the first (or last) reachable one. "" when none is.
  std::string Next(std::string_view focus, bool forward) const;
  bool Reachable(std::string_view stop) const;
  const std::vector<std::string_view>& Stops() const { return stops_; }

 private:
  bool ShownInWindow(std::string_view stop) const;
  bool TakesTab(std::string_view stop) const;

  const FormView& form_;
  const FormWindow& window_;
  std::vector<std::string_view> stops_;
};

}  // namespace halyard
