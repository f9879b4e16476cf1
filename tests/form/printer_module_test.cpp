// The window's printer channel is a module of its own: a window that does not print maps neither
// Qt's print support nor the print system's library, and one whose module cannot be opened says
// what is missing or unfit, and where.
#include <QComboBox>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "form/qt/module_printer.h"
#include "form_fixture.h"
#include "support/os.h"

namespace halyard::test {
namespace {

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(library) != std::string::npos;
}

class PrinterModuleTest : public FormTest {
 protected:
  // A print system that cannot be reached lists no printer, and quickly.
  ScopedEnv cupsServer_{"CUPS_SERVER", home_ / "no-cupsd.sock"};
};

// Run in a process of its own, as the program starts: the test process may have opened the
// module for another case. A check that fails ends the process, saying which.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what);
  std::_Exit(1);
}

TEST_F(PrinterModuleTest, AWindowOpensThePrinterModuleOnlyWhenThePrinterChannelIsChosen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FormServices services = Services();
        services.printerNames = {};  // the window's own, the print system's
        form_ = std::make_unique<QtMainWindow>(services);
        form_->show();
        QCoreApplication::processEvents();
        Require(!form_->Printer().Opened(), "the module unopened at start");
        for (const char* library : {"halyard-printer.so", "libQt6PrintSupport", "libcups"})
          Require(!Mapped(library), library);
        Click("OUT_WINPRINT");
        Require(form_->Printer().Opened(), "the module opened for the printer list");
        Require(Mapped("halyard-printer.so") && Mapped("libQt6PrintSupport"),
                "the module and Qt's print support mapped");
        Require(W<QComboBox>("OUTPRINTER")->count() == 0, "no printer listed");
        Require(dialogs_.Messages().empty(), "nothing said");
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(PrinterModuleTest, AModuleThatCannotBeOpenedIsToldForTheListAndFailsThePreparation) {
  const std::string folder = ProgramFolder();
  struct Case {
    std::string file;
    std::string said;  // how the message begins
  };
  const Case cases[] = {
      {"halyard-none.so",
       "The printer channel's module halyard-none.so is missing: it is "
       "installed with halyard, but is neither in " +
           folder + " nor in " + folder + "/lib"},
      {"CTestTestfile.cmake",
       "The printer channel's module cannot be loaded: " + folder + "/CTestTestfile.cmake: "},
      {"libcorvapi.so", "The printer channel's module " + folder +
                            "/libcorvapi.so is not "
                            "halyard's: " +
                            folder +
                            "/libcorvapi.so: undefined symbol: "
                            "HalyardWindowPrinter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> told;
    ProgramModule module = WindowPrinterModule();
    module.file = c.file;
    module.installedFolder = "lib";
    ModulePrinter printer([] { return true; },
                          [&told](const std::string& failure) { told.push_back(failure); }, module);
    EXPECT_TRUE(printer.PrinterNames().empty());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(c.said, 0), 0u) << told[0];
    const Outcome prepared = printer.Prepare("office");
    EXPECT_TRUE(prepared.Failed());
    EXPECT_EQ(prepared.Message(), told[0]);
    EXPECT_FALSE(printer.Opened());
    printer.Abandon();  // nothing begun, nothing to abandon
  }
}

}  // namespace
}  // namespace halyard::test
