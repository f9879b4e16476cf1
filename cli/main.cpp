// halyard-cli: the generation run without a window, for testers who script their runs, and
// verify, which reads the documents back.

#include <clocale>
#include <cstdio>

#include "arguments.h"
#include "defects/defect_kind.h"
#include "document_run.h"
#include "listing.h"
#include "options.h"
#include "platform/version/file_version.h"
#include "support/cp1253.h"

int main(int argc, char** argv) {
  using namespace halyard::cli;
  std::setlocale(LC_ALL, "");
  PrepareConsole();
  std::string command;  // "verify" or "list" when a command is given
  try {
    const std::vector<std::string> args = Utf8Arguments(argc, argv);
    if (!args.empty() && (args.front() == "verify" || args.front() == "list"))
      command = " " + args.front();
    const Options options = Parse(args);
    if (options.verify.chosen) {
      if (!options.verify.help) return RunVerify(options.verify);
      std::fputs(VerifyUsage().c_str(), stdout);
      return 0;
    }
    if (options.list.chosen) {
      std::fputs(options.list.help ? ListUsage().c_str()
                                   : TableListing(options.list.table, options.list.json).c_str(),
                 stdout);
      return 0;
    }
    if (options.help) {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
    if (options.listDefects) {
      std::fputs(halyard::defects::DefectListing().c_str(), stdout);
      return 0;
    }
    if (options.version) {
      std::string version;
      halyard::FileVersionText(nullptr, version);
      std::printf("halyard-cli %s\n", version.c_str());
      return 0;
    }
    return RunDocuments(options);
  } catch (const BadArgument& bad) {
    std::fprintf(stderr,
                 "halyard-cli: %s\nhalyard-cli: try 'halyard-cli%s --help' for more information\n",
                 halyard::ShownText(bad.what()).c_str(), command.c_str());
    return 2;
  }
}
