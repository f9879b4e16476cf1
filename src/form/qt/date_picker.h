#pragma once
// A date field with a check box in front of it: the date counts only while the box is ticked,
// and the field is greyed (and takes no input) while it is not. Tab leaves the field for the
// window's next stop; the arrow keys move between the parts of the date.

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace halyard {

class DatePicker final : public QWidget {
 public:
  explicit DatePicker(QWidget* parent);

  bool Ticked() const;
  void SetTicked(bool ticked);
  QDate Date() const;
  void SetDate(QDate date);

  QCheckBox* Box() const { return box_; }
  QDateEdit* Field() const { return field_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCheckBox* box_;
  QDateEdit* field_;
};

}  // namespace halyard
