// Linked into a window program, ends it as soon as the first paint of a window has reached the
// screen: the first paint event of a widget (the window's own, or the first of the children
// that cover it whole) comes while the window's backing store is painted, and the call queued
// then runs at the loop's next turn, after the store was flushed. What the program would do
// from there on is no part of its start.

#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace {

class FirstPaintExit final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && !queued_) {
      queued_ = true;
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [] { std::_Exit(0); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool queued_ = false;
};

void InstallFirstPaintExit() {
  QCoreApplication::instance()->installEventFilter(new FirstPaintExit);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintExit)
