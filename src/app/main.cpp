// Halyard: the window. Takes nothing from its command line; returns 0.

#include <QPrinterInfo>

#include "app/halyard_application.h"
#include "form/Halyard1.h"
#include "form/app_icon.h"
#include "form/application_title.h"
#include "form/error_report.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/library/spooler_loader.h"
#include "platform/settings/settings_store.h"
#include "support/clock.h"
#include "support/random.h"

namespace {

std::vector<std::string> InstalledPrinterNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames())
    names.push_back(name.toStdString());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace halyard;
  QtDialogs dialogs;
  HalyardApplication app(argc, argv, dialogs);
  try {
    SetApplicationTitle(QString::fromLatin1(kApplicationTitle));
    QApplication::setWindowIcon(ApplicationIcon());
    SystemClock clock;
    Random random(static_cast<std::uint64_t>(clock.EpochSeconds()));
    const std::unique_ptr<SettingsStore> settings = MakeUserSettingsStore();
    const std::unique_ptr<SpoolerLoader> spooler = MakeSpoolerLoader();
    TForm5 form(
        FormServices{dialogs, random, clock, *settings, spooler.get(), InstalledPrinterNames});
    if (!form.TerminateRequested()) {
      form.show();
      QApplication::exec();
    }
  } catch (const std::exception& error) {
    ShowErrorReport(dialogs, nullptr, error.what());
  } catch (...) {
    ShowErrorReport(dialogs, nullptr, {});
  }
  return 0;
}
