#pragma once
// The form seam over plain values, starting from the form's design defaults. Serves the tests
// and the command line; the window has its own implementation over widgets.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "generation/form_view.h"

namespace halyard {

class MemoryForm : public FormView {
 public:
  MemoryForm();

  std::string Text(Control control) const override;
  void SetText(Control control, std::string_view text) override;
  bool Checked(Control control) const override;
  void SetChecked(Control control, bool checked) override;
  int ItemIndex(Control control) const override;
  void SetItemIndex(Control control, int index) override;
  std::vector<std::string> Items(Control control) const override;
  void ClearItems(Control control) override;
  void AddItem(Control control, std::string_view text) override;
  CalendarDate Date(Control control) const override;
  void SetDate(Control control, CalendarDate date) override;
  bool Enabled(Control control) const override;
  void SetEnabled(Control control, bool enabled) override;

  void RedrawNow(Control control) override;
  void ProcessPendingEvents() override;
  void ShowMessage(std::string_view message) override;

  // What the services saw, for tests and the command line.
  const std::vector<std::string>& Messages() const { return messages_; }
  int Redraws(Control control) const { return StateOf(control).redraws; }
  int EventTurns() const { return eventTurns_; }

  // Runs at every "handle pending events now": lets a test or a script act between batches,
  // as a tester at the window would.
  void OnPendingEvents(std::function<void()> hook) { pendingEventsHook_ = std::move(hook); }
  // Runs at every message, after it is recorded.
  void OnMessage(std::function<void(std::string_view)> hook) { messageHook_ = std::move(hook); }

 private:
  struct State {
    std::string text;
    bool checked = false;
    int itemIndex = -1;
    std::vector<std::string> items;
    CalendarDate date;
    bool enabled = true;
    int redraws = 0;
  };
  State& StateOf(Control control) { return controls_[static_cast<std::size_t>(control)]; }
  const State& StateOf(Control control) const {
    return controls_[static_cast<std::size_t>(control)];
  }

  std::array<State, kControlCount> controls_;
  std::vector<std::string> messages_;
  int eventTurns_ = 0;
  std::function<void()> pendingEventsHook_;
  std::function<void(std::string_view)> messageHook_;
};

// Whether a control is a drop-down list, whose text is its selected item.
bool IsDropDownList(Control control);

}  // namespace halyard
