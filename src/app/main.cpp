// Halyard: the window. Answers --help and --version without a display; otherwise takes
// nothing from its command line but Qt's own options, and returns 0 once the window closes, or
// 1 when there is no display to show it on.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/halyard_application.h"
#include "form/error_report.h"
#include "form/qt/app_icon.h"
#include "form/qt/qt_main_window.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/library/spooler_loader.h"
#include "platform/settings/settings_store.h"
#include "platform/version/file_version.h"
#include "support/clock.h"
#include "support/random.h"

namespace {

constexpr const char* kUsage = R"(Usage: halyard [OPTION]...
Makes Greek fiscal test documents in a window; halyard-cli makes them without one.

Options:
  -h, --help     show this help and exit
  --version      show the version and exit

Qt's own options (-platform NAME, -display NAME, ...) are taken as well.

Exit status:
  0  the window was closed, or it did not open: a second copy was not started,
     or the start failed and said why
  1  there was no display to open the window on
)";

bool Given(int argc, char** argv, std::string_view option) {
  for (int k = 1; k < argc; ++k) {
    if (argv[k] == option) return true;
  }
  return false;
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Qt ends a program whose platform cannot start by aborting; this one says so and exits 1.
void NoDisplayMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "halyard: %s\n", qPrintable(message));
  if (type == QtFatalMsg) std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace halyard;
  if (Given(argc, argv, "--help") || Given(argc, argv, "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (Given(argc, argv, "--version")) {
    std::string version;
    FileVersionText(nullptr, version);
    std::printf("halyard %s\n", version.c_str());
    return 0;
  }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM") &&
      !Given(argc, argv, "-platform")) {
    std::fputs(
        "halyard: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
        "is set); halyard-cli makes the documents without one\n",
        stderr);
    return 1;
  }
#endif
  QtDialogs dialogs;
  const QtMessageHandler qtMessages = qInstallMessageHandler(NoDisplayMessages);
  HalyardApplication app(argc, argv, dialogs);
  qInstallMessageHandler(qtMessages);
  try {
    QApplication::setWindowIcon(ApplicationIcon());
    SystemClock clock;
    const auto seed = static_cast<std::uint64_t>(clock.EpochSeconds());
    Random random(seed);
    const std::unique_ptr<SettingsStore> settings = MakeUserSettingsStore();
    const std::unique_ptr<SpoolerLoader> spooler = MakeSpoolerLoader();
    QtMainWindow form(FormServices{.dialogs = dialogs,
                                   .random = random,
                                   .clock = clock,
                                   .settings = *settings,
                                   .spooler = spooler.get(),
                                   .seed = seed});
    if (!form.Form().TerminateRequested()) {
      form.show();
      QApplication::exec();
    }
  } catch (const std::exception& error) {
    ShowErrorReport(dialogs, error.what());
  } catch (...) {
    ShowErrorReport(dialogs, {});
  }
  return 0;
}
