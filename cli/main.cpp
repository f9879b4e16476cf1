// halyard-cli: the generation run without a window, for testers who script their runs.

#include <clocale>
#include <cstdio>

#include "arguments.h"
#include "document_run.h"
#include "options.h"
#include "platform/version/file_version.h"

int main(int argc, char** argv) {
  using namespace halyard::cli;
  std::setlocale(LC_ALL, "");
  PrepareConsole();
  try {
    const Options options = Parse(Utf8Arguments(argc, argv));
    if (options.help) {
      std::fputs(Usage().c_str(), stdout);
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
                 "halyard-cli: %s\nhalyard-cli: try 'halyard-cli --help' for more information\n",
                 bad.what());
    return 2;
  }
}
