// halyard-screenshot FILE.png [folded|unfolded|runs]: draws the main window as a fresh account
// sees it at start-up (or with its three boxes unfolded) into a PNG, for the documentation; or
// the Runs view after three runs, the last verified with a byte changed in one of its files.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "form/form_settings.h"
#include "form/qt/qt_main_window.h"
#include "form/qt/runs_dialog.h"
#include "platform/dialogs/answering_dialogs.h"
#include "platform/settings/settings_store.h"

namespace {

// Changes the first copy keyword of `file`, so that its verify has a finding to show.
void ChangeAByte(const std::filesystem::path& file) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  if (const std::size_t at = bytes.find("*****"); at != std::string::npos) bytes[at] = '+';
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace halyard;
  if (argc < 2) {
    std::fprintf(stderr, "usage: halyard-screenshot FILE.png [folded|unfolded|runs]\n");
    return 2;
  }
  const std::string layout = argc > 2 ? argv[2] : "folded";
  const QString picture = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir home;  // a fresh account
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QApplication app(argc, argv);

  AnsweringDialogs dialogs;
  FixedClock clock({2026, 12, 18, 9, 0, 0});
  Random random(42);
  const auto settings = MakeUserSettingsStore();
  bool saved = false;
  FormServices services{
      .dialogs = dialogs, .random = random, .clock = clock, .settings = *settings};
  services.showRuns = [&](RunsView& view) {
    RunsDialog dialog(view, nullptr);
    dialog.show();
    dialog.VerifyChosen();
    QApplication::processEvents();
    saved = dialog.grab().save(picture);
  };
  QtMainWindow form(std::move(services), [] { return false; });
  form.show();
  if (layout == "unfolded") {
    for (const char* name : {"Button1", "ButtonCan", "ButtonDoc"})
      form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
  }
  if (layout == "runs") {
    // Three runs in a folder of the account's, as a tester names them, each with its manifest.
    QDir::setCurrent(home.path());
    std::filesystem::create_directory("manifests");
    settings->OpenForWriting(kRegistryKeyPath)->WriteString(kManifestValue, "manifests");
    const auto run = [&](const char* folder, const char* count) {
      form.findChild<QComboBox*>(QStringLiteral("OUTPRINTER"))->setEditText(folder);
      form.findChild<QLineEdit*>(QStringLiteral("OFDOCS"))->setText(count);
      form.findChild<QPushButton*>(QStringLiteral("ButtonCreate"))->click();
    };
    run("morning", "5");
    run("morning", "3");
    run("evening", "12");
    ChangeAByte("evening/10.txt");
    form.findChild<QPushButton*>(QStringLiteral("ButtonRuns"))->click();
  } else {
    QApplication::processEvents();
    saved = form.grab().save(picture);
  }
  if (!saved) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
