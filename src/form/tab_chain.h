#pragma once
// The window's tab stops in the order of its design, forward and backward. A stop takes the
// focus only while the tester can reach it: enabled, shown, taking focus by Tab (of a group of
// radio buttons only the selected one), and not clipped away by a folded box around it; Tab and
// Shift+Tab pass over the others.

#include <vector>

class QWidget;

namespace halyard {

class TabChain {
 public:
  TabChain() = default;
  explicit TabChain(std::vector<QWidget*> stops) : stops_(std::move(stops)) {}

  // The reachable stop after (or before) the one that holds or contains `focus`, round the
  // ends; from outside the chain the first (or last) reachable one. Null when none is.
  QWidget* Next(const QWidget* focus, bool forward) const;
  static bool Reachable(const QWidget& stop);

 private:
  std::vector<QWidget*> stops_;
};

}  // namespace halyard
