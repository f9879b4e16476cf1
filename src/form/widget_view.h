#pragma once
// The form seam over the main form's widgets, found by name. Texts cross it as Windows-1253
// bytes: typed text is encoded on the way out, list items are decoded for display and keep
// their bytes beside them. Setting a control never runs its click handler.

#include <array>
#include <chrono>
#include <functional>

#include "generation/form_view.h"

class QWidget;

namespace halyard {

class Dialogs;

class cWidgetView : public FormView {
 public:
  using Ticks = std::function<std::chrono::steady_clock::time_point()>;

  // `form` holds every control by name; messages go to `dialogs` under the application title.
  cWidgetView(QWidget& form, Dialogs& dialogs);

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

  // Paints at once when the last immediate paint is at least a thirtieth of a second ago,
  // otherwise asks for a paint at the next turn of the event loop, so a long run neither
  // spends its time painting nor leaves the last value unshown.
  void RedrawNow(Control control) override;
  void ProcessPendingEvents() override;
  void ShowMessage(std::string_view message) override;

  QWidget* Widget(Control control) const { return widgets_[static_cast<std::size_t>(control)]; }
  // The time source of the paint throttle.
  void SetTicks(Ticks ticks) { ticks_ = std::move(ticks); }

  static constexpr std::chrono::milliseconds kPaintInterval{33};

 private:
  QWidget& form_;
  Dialogs& dialogs_;
  std::array<QWidget*, kControlCount> widgets_{};
  Ticks ticks_;
  std::chrono::steady_clock::time_point lastPaint_{};
};

}  // namespace halyard
