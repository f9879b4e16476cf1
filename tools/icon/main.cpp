// halyard-icon FILE.png SIZE: writes the program's icon at SIZE x SIZE pixels, for the desktop
// entry's icon theme.

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "form/qt/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: halyard-icon FILE.png SIZE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return halyard::ApplicationIconImage(std::atoi(argv[2]))
                 .save(QString::fromLocal8Bit(argv[1]), "PNG")
             ? 0
             : 1;
}
