/*
 * Joins a check box and a date field in one widget: the box's toggled signal enables or disables
 * the field, and the date stays as it was. An event filter on the field turns Tab into a focus
 * move.
 */
#include "form/qt/date_picker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLocale>

namespace halyard {
namespace {
constexpr int kBoxWidth = 18;
}

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent), box_(new QCheckBox(this)), field_(new QDateEdit(this)) {
  box_->setObjectName(QStringLiteral("DOCDATE_Box"));
  field_->setObjectName(QStringLiteral("DOCDATE_Field"));
  field_->setCalendarPopup(true);
  field_->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  // The signal comes only on a change, so the field starts disabled by hand to match the unticked
  // box.
  field_->setEnabled(false);
  // The box takes the picker's focus because a disabled field could not.
  setFocusProxy(box_);
  connect(box_, &QCheckBox::toggled, field_, &QWidget::setEnabled);
  field_->installEventFilter(this);
}

bool DatePicker::Ticked() const {
  return box_->isChecked();
}
void DatePicker::SetTicked(bool ticked) {
  box_->setChecked(ticked);
}
QDate DatePicker::Date() const {
  return field_->date();
}
void DatePicker::SetDate(QDate date) {
  field_->setDate(date);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
  // The field would take Tab from part to part of the date; here Tab leaves it, as it leaves
  // every other control.
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Shift+Tab can arrive as either key, and is tested before plain Tab, which would otherwise
      // move the focus forward.
      if (key->key() == Qt::Key_Backtab ||
          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        focusNextPrevChild(false);
        return true;
      }
      if (key->key() == Qt::Key_Tab) {
        focusNextPrevChild(true);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DatePicker::resizeEvent(QResizeEvent*) {
  box_->setGeometry(0, 0, kBoxWidth, height());
  // At a width of 118 the field gets 100, starting at 18.
  field_->setGeometry(kBoxWidth, 0, width() - kBoxWidth, height());
}

}  // namespace halyard
