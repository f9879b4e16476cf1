#pragma once
// A pair of arrows bound to an edit box: each step reads the box's number (its last position
// when the box holds none), moves it by one within the range, without wrapping, and writes it
// back. The arrow keys in the box step it too. What is typed is not range-tested.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace halyard {

class UpDown final : public QWidget {
 public:
  UpDown(QWidget* parent, QLineEdit* associate, int minimum, int maximum, int position);

  void Step(int delta);
  int Position() const { return position_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int minimum_, maximum_, position_;
};

}  // namespace halyard
