/*
 * Carries texts, ticks, list items and dates between the program's core and the Qt widgets.
 * BindWidgets must run first: it fills the table of widgets, records the kind of each and makes
 * the status label's wrapper, and the other calls look a control up there. A call that does not
 * suit a control's kind does nothing or gives an empty answer. Combo box items follow one
 * convention throughout: bytes that survive decoding are found by their text, the others by the
 * bytes stored as item data.
 */
#include "form/qt/widget_view.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "form/application_title.h"
#include "form/qt/date_picker.h"
#include "platform/dialogs/dialogs.h"
#include "form/qt/form_text.h"
#include "support/cp1253.h"
#include "support/text_compare.h"

namespace halyard {
namespace {

// Whether the text shown for `bytes` gives the same bytes back: it holds none of the bytes the
// code page leaves undefined, which are all shown as one replacement character.
bool ShownAsItIs(std::string_view bytes) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed. An empty text
  // passes.
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    return Cp1253ToUnicode(static_cast<unsigned char>(c)) == kReplacementCharacter;
  });
}

// An item's bytes: its display text encoded, or the bytes kept beside an item whose display
// text does not give them back.
std::string ItemBytes(const QComboBox& combo, int index) {
  // AddItem stores data only for a text that decoding would alter, so valid data marks an item
  // whose bytes must come from there.
  const QVariant bytes = combo.itemData(index);
  if (bytes.isValid()) return bytes.toByteArray().toStdString();
  return Encode(combo.itemText(index));
}

QByteArray Bytes(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Searches the same place AddItem put the bytes in. No match gives -1, which as a current index
// means no selection.
int IndexOfItem(const QComboBox& combo, std::string_view bytes) {
  return ShownAsItIs(bytes) ? combo.findText(Decode(bytes)) : combo.findData(Bytes(bytes));
}

// Changes a combo box's items without the side effects the widget adds on its own: the edit
// text of an editable one stays, and a box without a selection gets none.
class KeepComboState {
 public:
  // The text and the lack of a selection are noted before the caller touches the items. Signals
  // stay blocked for the object's whole life.
  explicit KeepComboState(QComboBox& combo)
      : combo_(combo),
        text_(combo.currentText()),
        unselected_(combo.currentIndex() < 0),
        blocker_(&combo) {}
  // The body runs before blocker_ is destroyed, so the restoring is silent too. The index goes
  // first because changing it can rewrite the edit text, which is then put back.
  ~KeepComboState() {
    if (unselected_) combo_.setCurrentIndex(-1);
    if (combo_.isEditable()) combo_.setEditText(text_);
  }
  KeepComboState(const KeepComboState&) = delete;
  KeepComboState& operator=(const KeepComboState&) = delete;

 private:
  QComboBox& combo_;
  QString text_;
  bool unselected_;
  QSignalBlocker blocker_;
};

}  // namespace

WidgetView::WidgetView(Dialogs& dialogs) : dialogs_(dialogs) {}

WidgetView::~WidgetView() = default;

void WidgetView::BindWidgets(const NamedControls& controls) {
  for (int k = 0; k < kControlCount; ++k) {
    const auto control = static_cast<Control>(k);
    const auto found = controls.find(ControlName(control));
    // qFatal ends the program, so the lines after it run only with a control that was found.
    if (found == controls.end()) qFatal("The form has no control %s", ControlName(control));
    QWidget* w = found->second;
    widgets_[static_cast<std::size_t>(k)] = w;
    Kind kind = Kind::kOther;
    if (qobject_cast<QLineEdit*>(w)) {
      kind = Kind::kLineEdit;
    } else if (qobject_cast<QComboBox*>(w)) {
      kind = Kind::kComboBox;
    } else if (qobject_cast<QLabel*>(w)) {
      kind = Kind::kLabel;
    } else if (qobject_cast<QAbstractButton*>(w)) {
      kind = Kind::kButton;
    } else if (dynamic_cast<DatePicker*>(w)) {
      kind = Kind::kDatePicker;
    }
    kinds_[static_cast<std::size_t>(k)] = kind;
  }
  // Must follow the loop, since Widget reads the table filled there. The cast is unchecked: the
  // form has to make LabelStatus a QLabel.
  status_ = std::make_unique<StatusLabel>(*static_cast<QLabel*>(Widget(Control::LabelStatus)));
}

// Compares buffers instead of characters: as entry.text shares the widget's buffer, an edit makes
// the widget's string move to another one. The reference returned holds until the next call for
// this control with a changed text.
const std::string& WidgetView::Encoded(Control control, const QString& text) const {
  EncodedText& entry = encoded_[static_cast<std::size_t>(control)];
  if (!text.isSharedWith(entry.text) || text.size() != entry.text.size()) {
    entry.text = text;
    entry.bytes = Encode(text);
  }
  return entry.bytes;
}

std::string WidgetView::Text(Control control) const {
  if (control == Control::LabelStatus) return status_->Text();
  switch (KindOf(control)) {
    case Kind::kLineEdit:
      return Encoded(control, As<QLineEdit>(control)->text());
    case Kind::kComboBox: {
      const auto* combo = As<QComboBox>(control);
      // The text of an editable box may match no item, so it is encoded as typed. In a fixed list
      // the chosen item gives its own bytes.
      if (combo->isEditable()) return Encoded(control, combo->currentText());
      const int index = combo->currentIndex();
      return index < 0 ? std::string() : ItemBytes(*combo, index);
    }
    case Kind::kLabel:
      return Encode(As<QLabel>(control)->text());
    case Kind::kButton:
      return Encode(As<QAbstractButton>(control)->text());
    case Kind::kDatePicker:
    case Kind::kOther:
      break;
  }
  return {};
}

void WidgetView::SetText(Control control, std::string_view text) {
  if (control == Control::LabelStatus) return status_->SetText(text);
  switch (KindOf(control)) {
    case Kind::kLineEdit:
      As<QLineEdit>(control)->setText(Decode(text));
      break;
    case Kind::kComboBox: {
      auto* combo = As<QComboBox>(control);
      if (combo->isEditable()) {
        combo->setEditText(Decode(text));
      } else {
        const QSignalBlocker blocker(combo);
        // A text that no item has clears the selection.
        combo->setCurrentIndex(IndexOfItem(*combo, text));
      }
      break;
    }
    case Kind::kLabel:
      As<QLabel>(control)->setText(Decode(text));
      break;
    case Kind::kButton:
      As<QAbstractButton>(control)->setText(Decode(text));
      break;
    case Kind::kDatePicker:
    case Kind::kOther:
      break;
  }
}

bool WidgetView::Checked(Control control) const {
  switch (KindOf(control)) {
    case Kind::kDatePicker:
      return As<DatePicker>(control)->Ticked();
    case Kind::kButton:
      return As<QAbstractButton>(control)->isChecked();
    default:
      return false;
  }
}

void WidgetView::SetChecked(Control control, bool checked) {
  if (KindOf(control) == Kind::kDatePicker) {
    As<DatePicker>(control)->SetTicked(checked);
  } else if (KindOf(control) == Kind::kButton) {
    auto* button = As<QAbstractButton>(control);
    const QSignalBlocker blocker(button);
    // A radio button of an exclusive group cannot be cleared on its own.
    const bool exclusive = button->autoExclusive();
    if (!checked && exclusive) button->setAutoExclusive(false);
    button->setChecked(checked);
    // Exclusive again at once, so that the next button chosen in the group clears its siblings as
    // before.
    if (!checked && exclusive) button->setAutoExclusive(true);
  }
}

int WidgetView::ItemIndex(Control control) const {
  return KindOf(control) == Kind::kComboBox ? As<QComboBox>(control)->currentIndex() : -1;
}

void WidgetView::SetItemIndex(Control control, int index) {
  if (KindOf(control) != Kind::kComboBox) return;
  auto* combo = As<QComboBox>(control);
  const QSignalBlocker blocker(combo);
  // An index outside the list means no selection: with three items, both 3 and -7 become -1.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

std::vector<std::string> WidgetView::Items(Control control) const {
  std::vector<std::string> items;
  if (auto* combo = qobject_cast<QComboBox*>(Widget(control))) {
    items.reserve(static_cast<std::size_t>(combo->count()));
    for (int k = 0; k < combo->count(); ++k) items.push_back(ItemBytes(*combo, k));
  }
  return items;
}

void WidgetView::ClearItems(Control control) {
  auto* combo = qobject_cast<QComboBox*>(Widget(control));
  if (!combo) return;
  // Read before clear(), which empties the edit text along with the items.
  const QString text = combo->currentText();
  {
    const QSignalBlocker blocker(combo);
    combo->clear();
  }
  if (combo->isEditable()) combo->setEditText(text);  // emptying the list keeps the typed text
}

void WidgetView::AddItem(Control control, std::string_view text) {
  auto* combo = qobject_cast<QComboBox*>(Widget(control));
  if (!combo) return;
  // Inserting into an empty box that is not editable would otherwise select the new item.
  const KeepComboState keep(*combo);
  int at = combo->count();
  if (control == Control::OUTPRINTER) {  // a sorted list, alphabetical without regard to case
    // Stops at the first item that sorts after the new one, so equal texts keep their order of
    // arrival: "Beta" goes to index 1 between "Alpha" and "Gamma". This counts on the items
    // already being in order.
    at = 0;
    while (at < combo->count() && !TextLess(text, ItemBytes(*combo, at))) ++at;
  }
  combo->insertItem(at, Decode(text), ShownAsItIs(text) ? QVariant() : QVariant(Bytes(text)));
}

CalendarDate WidgetView::Date(Control control) const {
  if (KindOf(control) != Kind::kDatePicker) return {};
  // An invalid QDate answers 0 for the year, the month and the day.
  const QDate d = As<DatePicker>(control)->Date();
  return {d.year(), d.month(), d.day()};
}

void WidgetView::SetDate(Control control, CalendarDate date) {
  if (KindOf(control) == Kind::kDatePicker)
    As<DatePicker>(control)->SetDate(QDate(date.year, date.month, date.day));
}

bool WidgetView::Enabled(Control control) const {
  return Widget(control)->isEnabled();
}
void WidgetView::SetEnabled(Control control, bool enabled) {
  Widget(control)->setEnabled(enabled);
}

void WidgetView::RedrawNow(Control control) {
  if (control == Control::LabelStatus) return status_->RedrawNow();
  // repaint() draws before it returns, where update() would wait for the event loop, which a long
  // run holds up.
  Widget(control)->repaint();
}

void WidgetView::ProcessPendingEvents() {
  // Clicks and keys waiting in the queue are handled inside this call, so their handlers can run
  // in the middle of whatever the caller is doing.
  QCoreApplication::processEvents();
}

void WidgetView::ShowMessage(std::string_view message) {
  // The core shows a message only when something failed.
  dialogs_.Message(kApplicationTitle, message, Dialogs::Icon::kError);
}

}  // namespace halyard
