#pragma once
// The form seam over the main form's widgets, found by name. Texts cross it as Windows-1253
// bytes: typed text is encoded on the way out, list items are decoded for display and keep
// their bytes beside them. Setting a control never runs its click handler.

#include <array>
#include <memory>
#include <string>

#include <QString>

#include "form/qt/form_builder.h"
#include "form/qt/status_label.h"
#include "generation/form_view.h"

class QWidget;

namespace halyard {

class Dialogs;

class WidgetView : public FormView {
 public:
  // Messages go to `dialogs`, under the application title.
  explicit WidgetView(Dialogs& dialogs);
  ~WidgetView() override;
  // Takes every control from those made, by its name.
  void BindWidgets(const NamedControls& controls);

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

  // The progress label is redrawn at most about 30 times a second (StatusLabel); any other
  // control at once.
  void RedrawNow(Control control) override;
  void ProcessPendingEvents() override;
  // With the error icon: every message of the core reports a failure.
  void ShowMessage(std::string_view message) override;

  QWidget* Widget(Control control) const { return widgets_[static_cast<std::size_t>(control)]; }
  StatusLabel& Status() { return *status_; }

 private:
  // The bytes of a typed text, encoded again only when the widget's text is another string.
  // The core reads some controls for every document, so this keeps a long run from encoding
  // the same texts over and over.
  const std::string& Encoded(Control control, const QString& text) const;

  // What a control's widget is, found once when the widgets are bound: the core reads some
  // controls for every document, and asking the widget each time is most of a read's cost.
  enum class Kind { kLineEdit, kComboBox, kLabel, kButton, kDatePicker, kOther };
  Kind KindOf(Control control) const { return kinds_[static_cast<std::size_t>(control)]; }
  template <typename W>
  W* As(Control control) const {
    return static_cast<W*>(Widget(control));
  }

  Dialogs& dialogs_;
  std::array<QWidget*, kControlCount> widgets_{};
  std::array<Kind, kControlCount> kinds_{};
  struct EncodedText {
    QString text;  // holds the widget's string, so that a change cannot reuse its buffer
    std::string bytes;
  };
  mutable std::array<EncodedText, kControlCount> encoded_;
  std::unique_ptr<StatusLabel> status_;
};

}  // namespace halyard
