// The least Qt Widgets window program that shows a word: an application object and one shown
// window with a label. (A window without text never opens the font database, which every window
// with a word on it does.)

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  QLabel label(QStringLiteral("Halyard"), &window);
  window.show();
  return QApplication::exec();
}
