#include "verify_command.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "defects/defect_review.h"
#include "options.h"
#include "values.h"
#include "verify/verify.h"

namespace halyard::cli {
namespace {

const char* const kVerifyFooter =
    R"(Each failing document is told on a line of its own, FILE:N: reason (N the
document's place in the file, from 1), a fault of a whole file as FILE: reason,
and one summary line closes the report. Without --separator, --layout,
--position and --decimal-separator each document is read as it shows itself;
with --manifest they come from the run's record unless given here.

Without --manifest the FILEs are taken as one run's batches in its order: each
must go on with the numbers of the one before and hold as many documents as
most of them (the last may hold fewer).

With --manifest, a run that did not finish fails: a manifest without its
summary (the run was killed) or one that tells the run was stopped, told as
MANIFEST: the run did not finish; the manifest ends after batch N.
--allow-unfinished verifies what it recorded and tells that line as a note.
Files in an ASCII or SAP run's folder named as the run names its files but
not recorded are told as FILE: not in the manifest, without failing.

Exit status:
  0    every document of every file passed
  1    a document or a file failed
  2    a bad argument: nothing was read

Examples:
  $ halyard-cli --count 100 --target docs --manifest run.jsonl
  $ halyard-cli verify --manifest run.jsonl
  $ halyard-cli --count 2 --layout 1 --position 0 --target lines
  $ halyard-cli verify --layout 1 --position 0 lines/1.txt lines/2.txt
  $ CORVAPI_SPOOL_DIR=spool halyard-cli --channel virtual --manifest lane.jsonl
  $ halyard-cli verify --manifest lane.jsonl)";

}  // namespace

void AddVerifyCommand(CLI::App& app, VerifyRequest& r) {
  CLI::App* command = app.add_subcommand(
      "verify",
      "Reads Halyard's documents back (ASCII and SAP files, the batch texts the stand-in spooler "
      "records) and checks every rule a reader can see: the bytes and line ends, the widths of "
      "the lines, the arithmetic, the ESEND line against the printed document, the numbering "
      "within and across the files; with --manifest, also that every file the run delivered is "
      "there and every document's bytes are those recorded.");
  command->group("Commands");
  command->footer(kVerifyFooter);
  command->set_help_flag();
  command->allow_extras();  // reported by Parse in the words of this program
  command->parse_complete_callback([&r] { r.chosen = true; });

  const auto value = [&](const char* name, const char* group, const char* valueName,
                         const std::string& help, std::function<void(const std::string&)> take) {
    command->add_option_function<std::string>(name, std::move(take), help)
        ->type_name(valueName)
        ->group(group);
  };
  constexpr const char* kWhat = "What to verify";
  value("--manifest", kWhat, "FILE",
        "the manifest of a run (halyard-cli --manifest): its delivered batches' files (the "
        "spool files the spooler named, for the virtual printer) are verified against it; FILEs "
        "name them instead, one for each delivered batch in order (needed for the port and "
        "printer channels)",
        [&r](const std::string& v) { r.manifest = PlainText("--manifest", v); });
  command
      ->add_flag_callback(
          "--allow-unfinished", [&r] { r.allowances.unfinished = true; },
          "with --manifest: a run that did not finish passes on the batches it recorded")
      ->group(kWhat);
  constexpr const char* kLayout = "The run's layout";
  value("--separator", kLayout, "TEXT", "the separator line around the ESEND data line",
        [&r](const std::string& v) { r.options.separator = DocumentText("--separator", v); });
  value("--layout", kLayout, "N", "the ESEND data line's layout, 0 to 3, as the run's --layout",
        [&r](const std::string& v) {
          r.options.layout = static_cast<int>(WholeNumber("--layout", v, 0, 3));
        });
  value("--position", kLayout, "N",
        "where the ESEND data line stands: 0 at the beginning, 1 in the middle, 2 at the end, 3 "
        "nowhere",
        [&r](const std::string& v) {
          r.options.position = static_cast<int>(WholeNumber("--position", v, 0, 3));
        });
  value("--decimal-separator", kLayout, "C", "the decimal mark of the positional layout",
        [&r](const std::string& v) {
          const std::string mark = DocumentText("--decimal-separator", v);
          if (mark.size() != 1)
            throw BadArgument("--decimal-separator: expected one character: " + v);
          r.options.decimalMark = mark[0];
        });
  command
      ->add_flag_callback(
          "-h,--help", [&r] { r.help = true; }, "show this help and exit")
      ->group("Run");
  command->add_option("FILE", r.files, "the files to verify")->type_name("FILE");
}

void CheckVerifyRequest(const VerifyRequest& r) {
  if (!r.help && !r.manifest && r.files.empty())
    throw BadArgument("verify: name the files to verify, or a run's --manifest");
  if (!r.help && !r.manifest && r.allowances.unfinished)
    throw BadArgument("--allow-unfinished: only with --manifest");
}

int RunVerify(const VerifyRequest& r) {
  const int status = r.manifest ? verify::VerifyManifest(r.options, *r.manifest, r.files, std::cout,
                                                         defects::ReviewDefects, r.allowances)
                                : verify::VerifyFiles(r.options, r.files, std::cout);
  std::cout.flush();
  return status;
}

}  // namespace halyard::cli
