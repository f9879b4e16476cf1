// The printer channel's Qt code is a module of its own: a run to any other channel maps no Qt
// library, and a run that prints says plainly when the module is missing or unfit.
#include "cli_fixture.h"

namespace halyard::test {
namespace {

// What the dynamic loader tells of every library it maps, the program's own and those opened
// later, on the run's standard error.
const std::string kLoaderReport = "LD_DEBUG=files";

TEST_F(CliTest, RunsToEveryChannelButThePrinterMapNoQtLibrary) {
  struct Case {
    std::string channel, target;
    std::string opened;  // a library the run opens itself, which the loader's report must show
  };
  const Case cases[] = {{"ascii", (dir_ / "ascii").string(), ""},
                        {"sap", (dir_ / "sap").string(), ""},
                        {"port", "/dev/null", ""},
                        {"virtual", "lane@spool.host", "libcorvapi.so [0];  dynamically loaded"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    const CliResult r = Run({"--channel", c.channel, "--target", c.target, "--count", "2"},
                            {kLoaderReport, "CORVAPI_SPOOL_DIR=" + (dir_ / "spool").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("file=libc.so.6 [0];  needed by"), std::string::npos) << r.err;
    if (!c.opened.empty()) {
      EXPECT_NE(r.err.find(c.opened), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.err.find("libQt"), std::string::npos) << r.err;
  }
}

#ifdef HALYARD_CLI_PRINTER_MODULE
// A copy of the program with `module` beside it (nothing when empty), asked to print.
CliResult PrintWith(const fs::path& folder, const fs::path& module) {
  fs::create_directories(folder);
  fs::copy_file(HALYARD_CLI, folder / "halyard-cli");
  if (!module.empty()) fs::copy_file(module, folder / "halyard-cli-printer.so");
  return RunProgram((folder / "halyard-cli").string(), {"--channel", "printer", "--quiet"});
}

TEST_F(CliTest, APrintingRunWithoutAFitModuleEndsBeforeItsFirstBatchAndSaysWhy) {
  const fs::path program = HALYARD_CLI;
  WriteBytes(dir_ / "not-elf.so", "halyard");
  struct Case {
    std::string what;
    fs::path module;
    std::string said;
  };
  const Case cases[] = {
      {"none", "",
       "halyard-cli: The printer channel's module halyard-cli-printer.so is missing: it is "
       "installed with halyard-cli, but is neither in " +
           (dir_ / "none").string() + " nor in " + dir_.string() + "/lib/"},
      {"not-elf", dir_ / "not-elf.so",
       "halyard-cli: The printer channel's module cannot be loaded: " +
           (dir_ / "not-elf" / "halyard-cli-printer.so").string() + ": "},
      {"other", program.parent_path() / "libcorvapi.so",
       "halyard-cli: The printer channel's module " +
           (dir_ / "other" / "halyard-cli-printer.so").string() +
           " is not halyard-cli's: " + (dir_ / "other" / "halyard-cli-printer.so").string() +
           ": undefined symbol: HalyardCliPrinterChannel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CliResult r = PrintWith(dir_ / c.what, c.module);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}
#endif

}  // namespace
}  // namespace halyard::test
