// halyard-screenshot FILE.png [unfolded]: draws the main window as a fresh account sees it at
// start-up (or with its three boxes unfolded) into a PNG, for the documentation.

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include "form/qt/qt_main_window.h"
#include "platform/dialogs/answering_dialogs.h"
#include "platform/settings/settings_store.h"

int main(int argc, char** argv) {
  using namespace halyard;
  if (argc < 2) {
    std::fprintf(stderr, "usage: halyard-screenshot FILE.png [unfolded]\n");
    return 2;
  }
  QTemporaryDir home;  // a fresh account
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QApplication app(argc, argv);

  AnsweringDialogs dialogs;
  FixedClock clock({2026, 12, 18, 9, 0, 0});
  Random random(42);
  const auto settings = MakeUserSettingsStore();
  QtMainWindow form(
      FormServices{.dialogs = dialogs, .random = random, .clock = clock, .settings = *settings},
      [] { return false; });
  form.show();
  if (argc > 2 && std::strcmp(argv[2], "unfolded") == 0) {
    for (const char* name : {"Button1", "ButtonCan", "ButtonDoc"})
      form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
  }
  QApplication::processEvents();
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
