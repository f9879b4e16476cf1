// The Runs view: this session's runs, the manifest switched on from the window, a later run
// repeated by the command line from what its manifest records, and Verify in the program.

#include <filesystem>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "esend/esend_line.h"
#include "form/form_settings.h"
#include "form/runs_view.h"
#include "generation/channel_defaults.h"
#include "manifest/manifest_reader.h"
#include "recorder/form_options.h"
#include "support/cp1253.h"
#include "form_logic/form_logic_fixture.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;
using Kind = AnsweringDialogs::Kind;

class RunsViewTest : public FormLogicTest {
 protected:
  void SetUp() override {
    Start();
    fs::create_directories(OnDisk(manifests_));
  }
  // Opens the Runs view as the button does, and lets `use` act in it.
  void InRunsView(const std::function<void(RunsView&)>& use) {
    bool shown = false;
    onRuns_ = [&](RunsView& view) {
      shown = true;
      use(view);
    };
    Click("ButtonRuns");
    onRuns_ = nullptr;
    ASSERT_TRUE(shown) << Said();
  }
  // Switches the manifests on into their folder from the view, by the folder chooser.
  void SwitchManifestsOn() {
    InRunsView([&](RunsView& view) {
      EXPECT_FALSE(view.ManifestOn());
      dialogs_.AnswerFolder(manifests_);
      EXPECT_TRUE(view.SwitchManifest(true).Ok());
      EXPECT_TRUE(view.ManifestOn());
    });
  }
  void AsciiRun(const std::string& folder, const std::string& count, const std::string& batch) {
    Click("OUT_ASCII");
    form_->SetText(Control::OUTPRINTER, folder);
    form_->SetText(Control::OFDOCS, count);
    form_->SetText(Control::OFBATCH, batch);
    Click("ButtonCreate");
  }
  // The manifest the last run wrote.
  std::string LastManifest() const { return form_->Runs().back().account.manifest; }

  const std::string manifests_ = Folder("manifests");
};

TEST_F(RunsViewTest, TheManifestIsSwitchedOnAndOffFromTheWindowAndTheRunsAreListed) {
  // Cancelling the chooser leaves the manifests off.
  InRunsView([&](RunsView& view) {
    dialogs_.AnswerFolderCancelled();
    EXPECT_TRUE(view.SwitchManifest(true).Cancelled());
    EXPECT_FALSE(view.ManifestOn());
    EXPECT_EQ(view.RunCount(), 0u);
  });
  SwitchManifestsOn();
  EXPECT_EQ(ManifestSetting(settings_), manifests_);
  AsciiRun(Folder("out"), "3", "2");
  const std::string sep(1, channel_defaults::kPathSeparator);
  InRunsView([&](RunsView& view) {
    ASSERT_EQ(view.RunCount(), 1u);
    EXPECT_EQ(view.RunRow(0),
              (std::vector<std::string>{
                  "2026-12-18 09:30:00", "ascii",
                  Folder("out") + sep + "1.txt to " + Folder("out") + sep + "3.txt", "6", "3", "0",
                  "42", manifests_ + sep + "halyard-20261218-093000.jsonl"}));
    EXPECT_TRUE(view.CanVerify(0));
    EXPECT_TRUE(view.SwitchManifest(false).Ok());
  });
  EXPECT_EQ(ManifestSetting(settings_), "");
  Click("OUT_DOSPORT");
  form_->SetText(Control::OUTPRINTER, Folder("missing") + "/port");
  form_->SetText(Control::OFDOCS, "3");
  dialogs_.AnswerGoOn(false);
  Click("ButtonCreate");
  InRunsView([&](RunsView& view) {
    ASSERT_EQ(view.RunCount(), 2u);
    const std::vector<std::string> row = view.RunRow(1);
    EXPECT_EQ(row[1], "port");
    EXPECT_EQ(row[3], "1 (stopped)");
    EXPECT_EQ(row[4], "0");
    EXPECT_EQ(row[5], "1");
    EXPECT_NE(row[6].find(" --counters "), std::string::npos) << row[6];
    EXPECT_EQ(row[7], "none");
    EXPECT_FALSE(view.CanVerify(1));
  });
}

// The command line's options that a manifest's run record holds, for the same choices: those
// the run's mode reads (the record holds every control; the command line refuses a value that
// the mode would not read).
std::vector<std::string> RepeatArguments(const RunRecord& run, const std::string& target) {
  std::vector<std::string> args = {"--channel", run.channel, "--seed", std::to_string(run.seed),
                                   "--now",     *run.now,    "--quiet"};
  std::string mode;
  for (const auto& [name, value] : run.options)
    if (name == "mode") mode = std::get<std::string>(value);
  for (const auto& [name, value] : run.options) {
    if (name == "target") continue;
    if (const FormOption* option = FindFormOption(name); option && !ReadInMode(*option, mode))
      continue;
    // No fuel type chosen is recorded as 0, which the command line says by leaving --fuel out.
    if (name == "fuel" && value == ManifestValue(std::int64_t{0})) continue;
    if (const auto* tick = std::get_if<bool>(&value)) {
      if (*tick) args.push_back("--" + name);
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
      args.push_back("--" + name + "=" + std::to_string(*number));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      args.push_back("--" + name + "=" + Cp1253ToUtf8(*text));
    }
  }
  args.push_back("--target=" + target);
  return args;
}

TEST_F(RunsViewTest, ALaterRunIsRepeatedByTheCommandLineFromWhatItsManifestRecords) {
  SwitchManifestsOn();
  const std::string out = Folder("out");
  AsciiRun(out, "3", "1");
  form_->SetChecked(Control::COPIES, true);  // another choice, recorded as the run reads it
  AsciiRun(out, "4", "2");
  ASSERT_EQ(Said(), "");
  const Result<Manifest> m = ReadWholeManifestFile(Cp1253ToUtf8(LastManifest()));
  ASSERT_TRUE(m.Ok()) << m.Message();
  ASSERT_TRUE(m->run);
  EXPECT_NE(m->run->seed, kSeed);

  const fs::path again = home_.Path() / "again";
  const ProgramResult repeated = RunProgram(HALYARD_CLI, RepeatArguments(*m->run, again.string()));
  ASSERT_EQ(repeated.exitCode, 0) << repeated.err;
  // The second run's four files, after the first's three, byte for byte.
  EXPECT_EQ(FileNamesIn(again), (std::vector<std::string>{"4.txt", "5.txt", "6.txt", "7.txt"}));
  for (const std::string name : {"4.txt", "5.txt", "6.txt", "7.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(again / name), ReadBytes(OnDisk(out) / name));
  }
}

// The words of a command line as the desktop's shell splits it, in the quoting ShellWord uses.
std::vector<std::string> ShellWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
#ifdef _WIN32
    if (c == '\\') {
      std::size_t n = 0;
      while (k < line.size() && line[k] == '\\') ++n, ++k;
      const bool quote = k < line.size() && line[k] == '"';
      word.append(quote ? n / 2 : n, '\\');
      if (quote && n % 2 == 1) word += '"';
      if (!quote || n % 2 == 1) --k;
      if (quote && n % 2 == 0) --k;
      inWord = true;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
      continue;
    }
#else
    if (c == '\'' && !quoted) {
      quoted = true;
      inWord = true;
      continue;
    }
    if (c == '\'' && quoted) {
      quoted = false;
      continue;
    }
    if (c == '\\' && !quoted && k + 1 < line.size()) {
      word += line[++k];
      continue;
    }
#endif
    if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  if (inWord) words.push_back(word);
  return words;
}

// The command line a run's report gives to repeat it, run with its files going to `again`.
struct Repeated {
  std::string line;  // as the report gives it
  ProgramResult result;
};
Repeated RepeatFromReport(const std::string& reportCp1253, const fs::path& again) {
  const std::string report = Cp1253ToUtf8(reportCp1253);
  const std::string intro = "To repeat it: halyard-cli ";
  const std::size_t at = report.find(intro);
  if (at == std::string::npos) return {"(the report gives no command line) " + report, {}};
  Repeated repeated;
  repeated.line = report.substr(at + intro.size(), report.find("\r\n", at) - at - intro.size());
  std::vector<std::string> args = ShellWords(repeated.line);
  for (std::string& arg : args)
    if (arg.starts_with("--target=")) arg = "--target=" + again.string();
  args.push_back("--quiet");
  repeated.result = RunProgram(HALYARD_CLI, args);
  return repeated;
}

// Without a manifest, and after the auto reset has put the form back: the report alone holds
// the command line that makes a later run's files again, byte for byte under the same names.
TEST_F(RunsViewTest, ALaterRunIsRepeatedByTheCommandLineFromItsReportAlone) {
  const std::string out = Folder("out");
  AsciiRun(out, "2", "1");
  form_->SetChecked(Control::COPIES, true);
  form_->SetChecked(Control::COMPLEX, false);
  form_->SetText(Control::SEPARAT, "~ it's \"quoted\" ~");
  form_->SetText(Control::EMAIL, Utf8ToCp1253("δοκιμή@example.com"));
  form_->SetText(Control::OFLINES, "5");
  AsciiRun(out, "3", "2");
  ASSERT_EQ(Said(), "");
  EXPECT_EQ(form_->Text(Control::OFDOCS), "1") << "the auto reset";
  const fs::path again = home_.Path() / "again";
  const auto [line, repeated] = RepeatFromReport(form_->RunReport(), again);
  ASSERT_EQ(repeated.exitCode, 0) << line << "\n" << repeated.err;
  EXPECT_EQ(FileNamesIn(again), (std::vector<std::string>{"3.txt", "4.txt", "5.txt"})) << line;
  for (const std::string name : {"3.txt", "4.txt", "5.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(again / name), ReadBytes(OnDisk(out) / name)) << line;
  }
}

// A control the run's mode, layout or ESEND place does not read (a pause beside All docs,
// Negative beside Specific, Complex unticked beside the layout that is always complex, the
// decimal mark and Complex where the documents carry no ESEND line, the relative type beside a
// Specific type that is not the special cancelling one) is left out of the report's
// command line, which the command line would refuse; the line makes the run's files again.
TEST_F(RunsViewTest, TheReportsCommandLineHoldsOnlyWhatTheModeReads) {
  constexpr int kAtTheEnd = 2, kNowhere = 3;
  const struct {
    Control mode;
    int layout, position;
    const char* leftOut;
  } cases[] = {{Control::DOCENUM1, kAllFieldsPositional, kAtTheEnd, "--interval"},
               {Control::DOCENUM3, kAllFieldsPositional, kAtTheEnd, "--negative"},
               {Control::DOCENUM3, kNineFieldsComplex, kAtTheEnd, "--no-complex"},
               {Control::DOCENUM3, kAllFieldsPositional, kNowhere, "--decimal-separator"},
               {Control::DOCENUM3, kAllFieldsPositional, kAtTheEnd, "--rel-type"}};
  for (const auto& c : cases) {
    const std::string out = Folder(c.leftOut + 2);
    Click("OUT_ASCII");
    form_->SetText(Control::OUTPRINTER, out);
    form_->SetChecked(c.mode, true);
    form_->SetItemIndex(Control::SPECIFIC, 7);
    form_->SetText(Control::INTERVAL, "20");
    form_->SetChecked(Control::NEGATIVEDOC, true);
    form_->SetItemIndex(Control::ORGANOSIS, c.layout);
    form_->SetItemIndex(Control::ESLOCATION, c.position);
    form_->SetItemIndex(Control::RELDOCTYPE, 1);  // read by the special cancelling type alone
    form_->SetChecked(Control::COMPLEX, false);
    Click("ButtonCreate");
    ASSERT_EQ(Said(), "");
    const fs::path again = home_.Path() / (std::string("again-") + (c.leftOut + 2));
    const auto [line, repeated] = RepeatFromReport(form_->RunReport(), again);
    EXPECT_EQ(line.find(c.leftOut), std::string::npos) << line;
    ASSERT_EQ(repeated.exitCode, 0) << line << "\n" << repeated.err;
    const std::vector<std::string> files = FileNamesIn(OnDisk(out));
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(FileNamesIn(again), files) << line;
    for (const std::string& name : files)
      EXPECT_EQ(ReadBytes(again / name), ReadBytes(OnDisk(out) / name)) << name << ": " << line;
  }
}

TEST_F(RunsViewTest, VerifyFindsAChangedByteShowsItAsARowAndCanBeCancelled) {
  SwitchManifestsOn();
  const std::string out = Folder("out");
  AsciiRun(out, "4", "2");
  InRunsView([&](RunsView& view) {
    int told = 0;
    view.Verify(0, [&](const verify::VerifyProgress&) { ++told; });
    ASSERT_TRUE(view.LastVerify());
    EXPECT_TRUE(view.LastVerify()->passed) << view.LastVerify()->verdict;
    EXPECT_TRUE(view.LastVerify()->rows.empty());
    EXPECT_EQ(view.LastVerify()->verdict, "8 documents in 4 files: all pass");
    EXPECT_GT(told, 0);
  });

  // One byte of the third file's first document, in its copy keyword.
  const fs::path third = OnDisk(out) / "3.txt";
  std::string bytes = ReadBytes(third);
  const std::size_t at = bytes.find("*****");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '+';
  WriteBytes(third, bytes);
  InRunsView([&](RunsView& view) {
    view.Verify(0, [](const verify::VerifyProgress&) {});
    const VerifyOutcome& outcome = *view.LastVerify();
    EXPECT_FALSE(outcome.passed);
    const std::string file =
        Cp1253ToUtf8(out) + std::string(1, channel_defaults::kPathSeparator) + "3.txt";
    ASSERT_FALSE(outcome.rows.empty());
    EXPECT_EQ(outcome.rows[0].file, Utf8ToCp1253(file));
    EXPECT_EQ(outcome.rows[0].document, "1");
    EXPECT_EQ(outcome.rows[0].rule, "hash");
    EXPECT_NE(outcome.verdict.find("fail"), std::string::npos) << outcome.verdict;

    // Filtered by a rule's name, any case; copied with the titles and the verdict.
    const auto hashes = view.Shown("HASH");
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0], &outcome.rows[0]);
    EXPECT_TRUE(view.Shown("no such text").empty());
    EXPECT_EQ(view.CopyText("hash"), "File\tDocument\tRule\tReason\r\n" + outcome.rows[0].file +
                                         "\t1\thash\t" + outcome.rows[0].reason + "\r\n" +
                                         outcome.verdict + "\r\n");

    // Cancelled while it reads: no verdict.
    view.Verify(0, [&](const verify::VerifyProgress&) { view.Cancel(); });
    EXPECT_TRUE(view.LastVerify()->cancelled);
    EXPECT_FALSE(view.LastVerify()->passed);
    EXPECT_TRUE(view.LastVerify()->verdict.starts_with("Cancelled: "))
        << view.LastVerify()->verdict;
  });
}

TEST_F(RunsViewTest, RunsIsRefusedWithABeepWhileARunIsUnderWay) {
  bool shown = false;
  onRuns_ = [&](RunsView&) { shown = true; };
  face_.OnPendingEvents([&] { Click("ButtonRuns"); });
  AsciiRun(Folder("out"), "2", "1");
  EXPECT_FALSE(shown);
  EXPECT_FALSE(dialogs_.RequestsOf(Kind::kBeep).empty());
}

}  // namespace
}  // namespace halyard::test
