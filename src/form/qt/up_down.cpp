/*
 * A click on an arrow and an Up or Down key caught by the filter on the edit box both end in Step,
 * the one place that changes position_ after construction. The edit box is not made here and must
 * not be null.
 */
#include "form/qt/up_down.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace halyard {
namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  // Keeps the keyboard focus in the edit box during clicks, so its arrow keys go on stepping.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

UpDown::UpDown(QWidget* parent, QLineEdit* associate, int minimum, int maximum, int position)
    : QWidget(parent),
      associate_(associate),
      up_(MakeArrow(this, Qt::UpArrow)),
      down_(MakeArrow(this, Qt::DownArrow)),
      minimum_(minimum),
      maximum_(maximum),
      position_(std::clamp(position, minimum, maximum)) {
  setFocusPolicy(Qt::NoFocus);
  associate_->setText(QString::number(position_));
  associate_->installEventFilter(this);
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDown::Step(int delta) {
  bool isNumber = false;
  const int typed = associate_->text().trimmed().toInt(&isNumber);
  // Clamped before the step: with a range of 1 to 10, a typed 50 steps down to 9, not to 10.
  const int from = isNumber ? std::clamp(typed, minimum_, maximum_) : position_;
  position_ = std::clamp(from + delta, minimum_, maximum_);
  associate_->setText(QString::number(position_));
}

void UpDown::resizeEvent(QResizeEvent*) {
  const int upper = height() / 2;
  // An odd height gives the lower arrow the extra pixel: 25 splits into 12 and 13.
  up_->setGeometry(0, 0, width(), upper);
  down_->setGeometry(0, upper, width(), height() - upper);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == associate_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace halyard
