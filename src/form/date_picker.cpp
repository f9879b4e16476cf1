#include "form/date_picker.h"

#include <QCheckBox>
#include <QDateEdit>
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
  field_->setEnabled(false);
  setFocusProxy(box_);
  connect(box_, &QCheckBox::toggled, field_, &QWidget::setEnabled);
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

void DatePicker::resizeEvent(QResizeEvent*) {
  box_->setGeometry(0, 0, kBoxWidth, height());
  field_->setGeometry(kBoxWidth, 0, width() - kBoxWidth, height());
}

}  // namespace halyard
