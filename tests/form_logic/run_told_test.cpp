// What the window tells of a run: its failures, once, with the choice to stop; and its end, in
// a report that the status label's hint holds and a click on the label shows to copy.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "form/application_title.h"
#include "form/form_settings.h"
#include "form/run_report.h"
#include "generation/channel_defaults.h"
#include "support/errors.h"
#include "form_logic/form_logic_fixture.h"
#include "output/gdi_printer.h"
#ifndef _WIN32
#include <sched.h>

#include "output/small_file_system.h"
#endif

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

// The clock's time as the report puts it after --now.
const std::string kNow = ShellWord("2026-12-18 09:30:00");

// Prints every batch, each without its logo, as its note says.
class LogoLessPrinter final : public GdiPrinter {
 public:
  static constexpr const char* kNote = "The logo is not there: the pages are printed without it";
  Outcome Prepare(const std::string&) override { return {}; }
  void Begin(const std::string&) override {}
  void Add(const cPRDOC&) override {}
  Delivery Finish() override {
    Delivery printed;
    printed.note = kNote;
    return printed;
  }
  void Abandon() override {}
};

class RunToldTest : public FormLogicTest {
 protected:
  void SetUp() override {
    printerChannel_ = &printer_;
    Start();
    Click("OUT_DOSPORT");
  }
  // A run of `batches` batches of one document into a port that is not there: every batch fails.
  void FailingRun(int batches) {
    form_->SetText(Control::OUTPRINTER, port_);
    form_->SetText(Control::OFDOCS, std::to_string(batches));
    Click("ButtonCreate");
  }
  const std::string port_ = Folder("missing") + "/port";
  LogoLessPrinter printer_;
};

TEST_F(RunToldTest, TheFirstFailedBatchAsksWhetherToGoOnAndTheLaterOnesAreCountedNotBoxed) {
  struct Case {
    bool goOn;
    const char* made;  // the count on the status line at the end
  };
  for (const Case c : {Case{true, "5"}, Case{false, "1"}}) {
    SCOPED_TRACE(c.goOn ? "go on" : "stop");
    dialogs_.Clear();
    dialogs_.AnswerGoOn(c.goOn);
    FailingRun(5);
    const auto asked = dialogs_.RequestsOf(Kind::kGoOnOrStop);
    ASSERT_EQ(asked.size(), 1u) << Said();
    EXPECT_EQ(asked[0].caption, kApplicationTitle);
    EXPECT_TRUE(asked[0].text.starts_with("No such port \"" + port_ + "\": ")) << asked[0].text;
    EXPECT_NE(asked[0].text.find("Stop (or Esc) ends the run after the batch under way"),
              std::string::npos)
        << asked[0].text;
    EXPECT_TRUE(dialogs_.Messages().empty()) << Said();
    EXPECT_TRUE(face_.Messages().empty()) << Said();
    EXPECT_EQ(form_->Text(Control::LabelStatus), c.made);
    EXPECT_FALSE(form_->Running());
  }
  // Each run asks again at its own first failure.
  dialogs_.Clear();
  FailingRun(2);
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kGoOnOrStop).size(), 1u);
}

#ifndef _WIN32
// The process bound to one of the processors it may use, and so the window's runs to one writer,
// for as long as it lives; the form must be built again under it to take that.
class OneProcessor {
 public:
  OneProcessor() {
    if (sched_getaffinity(0, sizeof was_, &was_) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &was_)) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      bound_ = sched_setaffinity(0, sizeof one, &one) == 0;
      return;
    }
  }
  ~OneProcessor() {
    if (bound_) sched_setaffinity(0, sizeof was_, &was_);
  }
  bool Bound() const { return bound_; }

 private:
  cpu_set_t was_{};
  bool bound_ = false;
};

// A folder on a file system that fills up after a few files: one box, at the first batch the
// system refuses, whether the tester goes on or stops; the report tells what was delivered.
// With one writer the files are written one after another, so the first three fit and every
// later one is refused; writers side by side may each hold part of the room when it runs out.
TEST_F(RunToldTest, AFullFileSystemAsksOnceAndTheReportTellsWhatWasDelivered) {
  const OneProcessor pinned;
  ASSERT_TRUE(pinned.Bound()) << "the test could not bind itself to one processor";
  form_.reset();
  Start();
  Click("OUT_ASCII");
  const std::string small = Folder("small");
  std::filesystem::create_directories(OnDisk(small));
  for (const bool goOn : {true, false}) {
    SCOPED_TRACE(goOn ? "go on" : "stop");
    const auto outcome = OnSmallFileSystem(small, "64k", [&] {
      dialogs_.AnswerGoOn(goOn);  // in the child, which has the dialogs as the test left them
      form_->SetText(Control::OUTPRINTER, small);
      form_->SetText(Control::OFDOCS, "100");
      form_->SetText(Control::OFLINES, "300");  // 18 kB a file: three fill the file system
      Click("ButtonCreate");
      std::string seen;
      for (const auto& asked : dialogs_.RequestsOf(Kind::kGoOnOrStop)) seen += asked.text + "\n";
      int files = 0, last = 0;
      for (const std::string& name : FileNamesIn(OnDisk(small))) {
        ++files;
        last = std::max(last, std::stoi(name));
      }
      return seen + "files " + std::to_string(files) + " " + std::to_string(last) + "\n" +
             form_->RunReport() + "\n" + Said();
    });
    ASSERT_TRUE(outcome.has_value());
    if (outcome->starts_with("skip: ")) GTEST_SKIP() << outcome->substr(6);
    SCOPED_TRACE(*outcome);

    const std::size_t counted = outcome->find("files ");
    const std::string box = outcome->substr(0, counted);
    EXPECT_TRUE(box.starts_with("Error writing \"" + small + "/")) << "one box, of the first";
    EXPECT_NE(box.find("\": No space left on device\r\n\r\nGo on makes the rest of the run"),
              std::string::npos);
    EXPECT_EQ(box.find("Error writing", 1), std::string::npos) << "a second box";
    int files = 0, last = 0, made = 0;
    ASSERT_EQ(std::sscanf(outcome->c_str() + counted, "files %d %d\n%*s %d", &files, &last, &made),
              3);
    EXPECT_GE(files, 2);
    EXPECT_EQ(last, files) << "one writer delivers the first files, one after another";
    EXPECT_LE(files, 4);
    const std::string report = (goOn ? "Finished: " : "Stopped: ") + std::to_string(made) +
                               " documents made; " + std::to_string(files) +
                               " batches delivered, " + std::to_string(made - files) +
                               " failed.\r\nFirst failure: batch ";
    EXPECT_NE(outcome->find("\n" + report), std::string::npos);
    // A stop ends the run once the batches already on their way are told.
    EXPECT_EQ(made == 100, goOn);
    // The files named are those delivered.
    EXPECT_NE(outcome->find("\r\nFiles: " + small + "/1.txt to " + small + "/" +
                            std::to_string(last) + ".txt\r\n"),
              std::string::npos);
    EXPECT_TRUE(outcome->ends_with("\n" + box.substr(0, box.size() - 1)))
        << "nothing else is said but the box";
  }
}

// A manifest on a file system that fills up: its failure is shown once as an error, the run
// delivers every batch, and the report tells the manifest is not whole.
TEST_F(RunToldTest, AManifestThatCannotBeWrittenToItsEndIsShownOnceAndTheRunGoesOn) {
  const std::string small = Folder("small"), out = Folder("out");
  std::filesystem::create_directories(OnDisk(small));
  settings_.OpenForWriting(kRegistryKeyPath)->WriteString(kManifestValue, small);
  Click("OUT_ASCII");
  const auto outcome = OnSmallFileSystem(small, "4k", [&] {
    form_->SetText(Control::OUTPRINTER, out);
    form_->SetText(Control::OFDOCS, "20");
    Click("ButtonCreate");
    std::string seen;
    for (const auto& told : dialogs_.RequestsOf(Kind::kMessage))
      seen += (told.icon == Dialogs::Icon::kError ? "error: " : "other: ") + told.text + "\n";
    return seen + std::to_string(FileNamesIn(OnDisk(out)).size()) + " files\n" + form_->RunReport();
  });
  ASSERT_TRUE(outcome.has_value());
  if (outcome->starts_with("skip: ")) GTEST_SKIP() << outcome->substr(6);
  const std::string failure = "Error writing manifest \"" + small +
                              "/halyard-20261218-093000.jsonl\": No space left on device";
  EXPECT_TRUE(outcome->starts_with("error: " + failure + "\n20 files\nFinished: 20 documents made"))
      << *outcome;
  EXPECT_TRUE(outcome->ends_with("\r\nManifest: " + small +
                                 "/halyard-20261218-093000.jsonl (not whole: " + failure + ")"))
      << *outcome;
}
#endif

TEST_F(RunToldTest, AStoppedRunIsReportedWithItsFailureItsPortAndHowToRepeatIt) {
  Click("LabelStatus");  // no run has ended yet
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kBeep).size(), 1u);

  dialogs_.AnswerGoOn(false);
  FailingRun(5);
  const std::string report =
      "Stopped: 1 document made; 0 batches delivered, 1 failed.\r\n"
      "First failure: batch 1, " +
      port_ + ": No such port \"" + port_ + "\": " + SystemErrorText(ENOENT) +
      "\r\n"
      "Port: " +
      port_ +
      " (nothing delivered)\r\n"
      "To repeat it: halyard-cli --channel port --target=" +
      ShellWord(port_) + " --count=5 --decimal-separator=. --seed 42 --now " + kNow +
      "\r\n"
      "No manifest: the setting \"Manifest\" is off.";
  EXPECT_EQ(form_->RunReport(), report);
  EXPECT_EQ(window_.Hint("LabelStatus"), report);
  EXPECT_EQ(form_->Text(Control::OFDOCS), "1") << "reset, and the report says what was asked";

  dialogs_.Clear();
  Click("LabelStatus");
  ASSERT_EQ(dialogs_.Messages().size(), 1u);
  EXPECT_EQ(dialogs_.Messages()[0], report);
}

TEST_F(RunToldTest, AFinishedRunNamesItsFilesAndItsManifestAndALaterRunHowItIsRepeated) {
  const std::string manifests = Folder("manifests"), out = Folder("out");
  std::filesystem::create_directories(OnDisk(manifests));
  settings_.OpenForWriting(kRegistryKeyPath)->WriteString(kManifestValue, manifests);
  Click("OUT_ASCII");
  form_->SetText(Control::OUTPRINTER, out);
  form_->SetText(Control::OFDOCS, "3");
  Click("ButtonCreate");
  ASSERT_EQ(Said(), "");
  const std::string sep(1, channel_defaults::kPathSeparator);
  const std::string manifest = manifests + sep + "halyard-20261218-093000.jsonl";
  EXPECT_TRUE(std::filesystem::is_regular_file(OnDisk(manifest)));
  EXPECT_EQ(form_->RunReport(),
            "Finished: 3 documents made; 3 batches delivered, 0 failed.\r\n"
            "Files: " +
                out + sep + "1.txt to " + out + sep +
                "3.txt\r\n"
                "To repeat it: halyard-cli --channel ascii --target=" +
                ShellWord(out) + " --count=3 --decimal-separator=. --seed 42 --now " + kNow +
                "\r\n"
                "Manifest: " +
                manifest);

  Click("OUT_VIRTUAL");
  form_->SetText(Control::OUTPRINTER, "");
  Click("ButtonCreate");
  EXPECT_EQ(form_->RunReport(), "Not started: Virtual printer not defined!");

  // A later run has a seed of its own, and goes on from the counters the earlier ones left.
  Click("OUT_ASCII");
  form_->SetText(Control::OUTPRINTER, out);
  Click("ButtonCreate");
  const std::string report = form_->RunReport();
  const std::size_t seed = report.find(" --decimal-separator=. --seed ");
  ASSERT_NE(seed, std::string::npos) << report;
  EXPECT_EQ(report.find("--seed 42 "), std::string::npos) << report;
  EXPECT_NE(report.find(" --now " + kNow + " --counters ", seed), std::string::npos) << report;
  EXPECT_NE(report.find(",3\r\n", seed), std::string::npos)
      << "the ASCII file counter after three files: " << report;

  // A run that goes on past its first second: --now would give its later documents another time.
  face_.OnPendingEvents([&] { clock_.Set({2026, 12, 18, 9, 30, 4}); });
  form_->SetText(Control::OFDOCS, "2");
  Click("ButtonCreate");
  EXPECT_NE(form_->RunReport().find("\r\nIts documents carry the times they were made at, up to "
                                    "2026-12-18 09:30:04; --now gives each the time of the start."),
            std::string::npos)
      << form_->RunReport();
}

TEST_F(RunToldTest, WhatTheChannelNotedOfItsBatchesIsToldOnceInTheReportAndNotBoxed) {
  printers_ = {"office"};
  Click("OUT_WINPRINT");
  form_->SetText(Control::OFDOCS, "3");
  Click("ButtonCreate");
  EXPECT_EQ(Said(), "");
  EXPECT_EQ(form_->RunReport(),
            "Finished: 3 documents made; 3 batches delivered, 0 failed.\r\n"
            "Note: " +
                std::string(LogoLessPrinter::kNote) +
                "\r\n"
                "Printer: office\r\n"
                "To repeat it: halyard-cli --channel printer --target=office --count=3 "
                "--decimal-separator=. --seed 42 --now " +
                kNow +
                "\r\n"
                "No manifest: the setting \"Manifest\" is off.");
}

TEST_F(RunToldTest, RunsStartedInOneSecondEachWriteAManifestOfTheirOwn) {
  const std::string manifests = Folder("manifests");
  std::filesystem::create_directories(OnDisk(manifests));
  settings_.OpenForWriting(kRegistryKeyPath)->WriteString(kManifestValue, manifests);
  Click("OUT_ASCII");
  std::vector<std::string> told;
  for (int run = 0; run < 3; ++run) {
    form_->SetText(Control::OUTPRINTER, Folder("out"));
    Click("ButtonCreate");
    const std::string report = form_->RunReport();
    told.push_back(report.substr(report.rfind("\r\n") + 2));
  }
  ASSERT_EQ(Said(), "");
  EXPECT_EQ(FileNamesIn(OnDisk(manifests)),
            (std::vector<std::string>{"halyard-20261218-093000-2.jsonl",
                                      "halyard-20261218-093000-3.jsonl",
                                      "halyard-20261218-093000.jsonl"}));
  const std::string sep(1, channel_defaults::kPathSeparator);
  EXPECT_EQ(told, (std::vector<std::string>{
                      "Manifest: " + manifests + sep + "halyard-20261218-093000.jsonl",
                      "Manifest: " + manifests + sep + "halyard-20261218-093000-2.jsonl",
                      "Manifest: " + manifests + sep + "halyard-20261218-093000-3.jsonl"}));

#ifndef _WIN32
  // A link under the next name, leading nowhere: passed over, and nothing written through it.
  const std::filesystem::path link = OnDisk(manifests) / "halyard-20261218-093000-4.jsonl";
  std::filesystem::create_symlink(home_.Path() / "elsewhere.jsonl", link);
  Click("ButtonCreate");
  EXPECT_TRUE(form_->RunReport().ends_with("halyard-20261218-093000-5.jsonl"))
      << form_->RunReport();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::exists(home_.Path() / "elsewhere.jsonl"));
#endif
}

// A setting that names a file gives the first run that name while nothing is there, and each
// later run the first free name after it, "-2" before the extension: no run's file is replaced.
TEST_F(RunToldTest, ASettingThatNamesAFileGivesEachRunAManifestOfItsOwn) {
  const std::string sep(1, channel_defaults::kPathSeparator);
  const std::string folder = Folder("v1.2");  // a dot in the folder is not the name's
  std::filesystem::create_directories(OnDisk(folder));
  Click("OUT_ASCII");
  const auto manifestOfARun = [&] {
    form_->SetText(Control::OUTPRINTER, Folder("out"));
    Click("ButtonCreate");
    const std::string report = form_->RunReport();
    EXPECT_EQ(form_->Runs().back().account.manifest, report.substr(report.rfind(": ") + 2));
    return form_->Runs().back().account.manifest;
  };
  struct Case {
    const char* setting;
    std::vector<const char*> names;  // of the runs in turn
  };
  for (const Case& c : std::vector<Case>{{"run.jsonl", {"run.jsonl", "run-2.jsonl"}},
                                         {"record", {"record", "record-2"}},
                                         {".jsonl", {".jsonl", ".jsonl-2"}}}) {
    SCOPED_TRACE(c.setting);
    const std::string setting = folder + sep + c.setting;
    settings_.OpenForWriting(kRegistryKeyPath)->WriteString(kManifestValue, setting);
    for (const char* name : c.names) EXPECT_EQ(manifestOfARun(), folder + sep + name);
  }
  ASSERT_EQ(Said(), "");

  // A file there from before is left as it was and passed over, as is a link.
  settings_.OpenForWriting(kRegistryKeyPath)
      ->WriteString(kManifestValue, folder + sep + "run.jsonl");
  WriteBytes(OnDisk(folder) / "run-3.jsonl", "another's");
  EXPECT_EQ(manifestOfARun(), folder + sep + "run-4.jsonl");
  EXPECT_EQ(ReadBytes(OnDisk(folder) / "run-3.jsonl"), "another's");
#ifndef _WIN32
  const std::filesystem::path link = OnDisk(folder) / "run-5.jsonl";
  std::filesystem::create_symlink(home_.Path() / "elsewhere.jsonl", link);
  EXPECT_EQ(manifestOfARun(), folder + sep + "run-6.jsonl");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::exists(home_.Path() / "elsewhere.jsonl"));
#endif
  std::vector<std::string> kept = {".jsonl",      ".jsonl-2",    "record",     "record-2",
                                   "run-2.jsonl", "run-3.jsonl", "run-4.jsonl"};
#ifndef _WIN32
  kept.insert(kept.end(), {"run-5.jsonl", "run-6.jsonl"});
#endif
  kept.push_back("run.jsonl");
  EXPECT_EQ(FileNamesIn(OnDisk(folder)), kept);
  for (const std::string& name : kept) {
    if (name == "run-3.jsonl" || name == "run-5.jsonl") continue;
    EXPECT_NE(ReadBytes(OnDisk(folder) / name).find("{\"kind\":\"summary\""), std::string::npos)
        << name << " is not a whole run's manifest";
  }
}

}  // namespace
}  // namespace halyard::test
