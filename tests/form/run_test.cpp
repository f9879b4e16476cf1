// Whole runs started from the window: the files they leave, Stop, a second Create while one
// runs, errors, the progress label and the other channels.

#include <filesystem>
#include <sstream>

#include <QComboBox>
#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/run.h"
#include "manifest/manifest_reader.h"
#include "form/form_settings.h"
#include "verify/verify.h"
#include "support/cp1253.h"
#include "form_fixture.h"
#include "platform/dialogs/qt_dialogs.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;
namespace fs = std::filesystem;

// Waits, serving events, until `done` holds or five seconds pass.
template <typename Done>
bool Eventually(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QTest::qWait(5);
  // Asks once more, so a condition that came true during the last wait still counts. `done` is
  // therefore called at least twice and must change nothing.
  return done();
}

// The choices of one run, the same on any implementation of the form.
void Choose(FormView& form, const std::string& folder) {
  // OFDOCS counts batches and OFBATCH the documents in each: 4 and 2 give four files and a final
  // count of 8.
  form.SetText(Control::OUTPRINTER, folder);
  form.SetText(Control::OFDOCS, "4");
  form.SetText(Control::OFBATCH, "2");
  form.SetText(Control::OFLINES, "3");
  form.SetChecked(Control::NEGATIVEDOC, true);
  form.SetItemIndex(Control::CUSTOMER, 4);
  form.SetItemIndex(Control::FUELTYPE, 3);
  form.SetChecked(Control::COPIES, true);
  form.SetChecked(Control::DOCDATE, true);
  // SetText takes Greek text as Windows-1253 bytes, hence the conversion from the UTF-8 literal.
  form.SetText(Control::EMAIL, Utf8ToCp1253("πελάτης@example.gr"));
}

// RunTest gives each test an open window whose output goes to out_. A click on Create returns only
// when the run is over, and the run serves events between its batches. Tests that act during a run
// therefore set a timer before they click.
class RunTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    StartForm();
    out_ = Folder("out");
    // Comes after StartForm(), which fills in "/tmp/2"; without it the runs would write there.
    form_->SetText(Control::OUTPRINTER, out_);
  }
  // The label as drawn. It can lag behind form_->Text(Control::LabelStatus) or show it shortened,
  // so tests of what the user sees read the label and wait with Eventually().
  QLabel* Status() const { return W<QLabel>("LabelStatus"); }
  std::string out_;
};

TEST_F(RunTest, CreateAndTheLinesLabelWriteWhatTheCoreWritesForTheSameChoices) {
  // The same run over plain values, from the same seed and clock.
  const std::string expected = Folder("expected");
  {
    MemoryForm memory;
    Random seeded(42);
    Generator generator(memory, seeded, clock_);
    generator.SetDecimalMark(QLocale::system().decimalPoint().at(0).toLatin1());  // as the window's
    Choose(memory, expected);
    memory.SetText(Control::COPYDETECT, Utf8ToCp1253("Αντίγραφο"));
    memory.SetDate(Control::DOCDATE,
                   {kToday.year, kToday.month, kToday.day});  // as FormCreate sets it
    GenerationRun(generator, RunServices{}).ButtonCreateClick();
  }
  ASSERT_EQ(FileNamesIn(expected).size(), 4u);

  Choose(*form_, out_);
  W<QLineEdit>("COPYDETECT")->setText(QStringLiteral("Αντίγραφο"));  // typed, in Unicode
  Click("ButtonCreate");
  ASSERT_EQ(FileNamesIn(out_), FileNamesIn(expected));
  for (const std::string& name : FileNamesIn(expected))
    EXPECT_TRUE(ReadBytes(fs::path(out_) / name) == ReadBytes(fs::path(expected) / name))
        << name << " differs";

  EXPECT_TRUE(Eventually([&] { return Status()->text() == "8"; }))
      << Status()->text().toStdString();
  EXPECT_FALSE(form_->Enabled(Control::ButtonStop));
  // The auto resets.
  EXPECT_EQ(form_->Text(Control::OFDOCS), "1");
  EXPECT_EQ(form_->Text(Control::OFBATCH), "1");
  EXPECT_FALSE(form_->Checked(Control::NEGATIVEDOC));
  EXPECT_EQ(form_->ItemIndex(Control::FUELTYPE), 0);
  EXPECT_FALSE(form_->Checked(Control::DOCDATE));
  EXPECT_TRUE(dialogs_.Messages().empty()) << Said();

  // The label "Lines" starts a run as Create does: one more batch, the next file number.
  QTest::mouseClick(W("Label12"), Qt::LeftButton);
  EXPECT_EQ(FileNamesIn(out_).size(), 5u);
  EXPECT_TRUE(fs::exists(fs::path(out_) / "5.txt"));
}

// The desktop's box for a failed batch: Go on is the default, Esc and its Stop button stop.
TEST_F(RunTest, TheFailureBoxGoesOnByDefaultAndStopsOnEscOrStop) {
  struct Case {
    const char* what;
    std::function<void(QMessageBox&)> answer;
    bool goOn;
  };
  const Case cases[] = {
      {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, true},
      {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
      {"Stop", [](QMessageBox& box) { box.findChild<QPushButton*>("Stop")->click(); }, false},
      {"Go on", [](QMessageBox& box) { box.findChild<QPushButton*>("GoOn")->click(); }, true},
  };
  QtDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return ADD_FAILURE() << "no box";
      for (const QAbstractButton* button : box->buttons())
        buttons += button->text().toStdString() + ";";
      c.answer(*box);
    });
    EXPECT_EQ(dialogs.GoOnOrStop("Quillmark Halyard maker", "No space left on device"), c.goOn);
    EXPECT_EQ(buttons, "Go on;Stop;");
  }
}

TEST_F(RunTest, TheRunsReportIsTheStatusLabelsHintAsPlainTextAndAClickShowsItToCopy) {
  Click("ButtonCreate");
  const std::string report = form_->Form().RunReport();
  ASSERT_TRUE(report.starts_with("Finished: 1 document made; 1 batch delivered, 0 failed.\r\n"))
      << report;
  QString shown = QString::fromStdString(report);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(W("LabelStatus")->toolTip(),
            "<p style='white-space:pre'>" + shown.toHtmlEscaped() + "</p>");
  EXPECT_EQ(form_->Text(Control::LabelStatus), "1") << "the label keeps the count";

  QTest::mouseClick(W("LabelStatus"), Qt::LeftButton);
  ASSERT_EQ(dialogs_.Messages().size(), 1u);
  EXPECT_EQ(dialogs_.Messages()[0], report);
}

TEST_F(RunTest, StopEndsTheRunAfterTheBatchUnderWayAndTheWindowStaysLive) {
  form_->SetText(Control::OFDOCS, "50");
  // Must be set before the click. The timer fires when the run first serves events, after batch 1,
  // which is why only 1.txt exists in the end. Set after the click, it would fire when all fifty
  // batches were done.
  QTimer::singleShot(0, form_.get(), [&] {
    EXPECT_TRUE(form_->Enabled(Control::ButtonStop));
    Click("Button1");  // the window is served between batches
    Click("ButtonStop");
  });
  Click("ButtonCreate");
  EXPECT_EQ(FileNamesIn(out_), std::vector<std::string>{"1.txt"});
  EXPECT_TRUE(Eventually([&] { return Status()->text() == "1"; }));
  EXPECT_FALSE(form_->Enabled(Control::ButtonStop));
  // The box unfolded during the run stays unfolded: 357 + 189 = 546.
  EXPECT_EQ(Height(), 546);
}

TEST_F(RunTest, ClosingTheWindowDuringARunStopsIt) {
  form_->SetText(Control::OFDOCS, "50");
  // Closing arrives between two batches, just as Stop does in the test above, and leaves one file
  // of the fifty.
  QTimer::singleShot(0, form_.get(), [&] { form_->close(); });
  Click("ButtonCreate");
  EXPECT_EQ(FileNamesIn(out_), std::vector<std::string>{"1.txt"});
}

TEST_F(RunTest, CreateAndTheLinesLabelAreDisabledAndRefusedWhileARunIsUnderWay) {
  form_->SetText(Control::OFDOCS, "50");
  QTimer::singleShot(0, form_.get(), [&] {
    EXPECT_FALSE(W("ButtonCreate")->isEnabled());
    EXPECT_FALSE(W("Label12")->isEnabled());
    // This code runs inside the outer click on Create, so a press accepted here would start a
    // second run nested in the first.
    Click("ButtonCreate");
    QTest::mouseClick(W("Label12"), Qt::LeftButton);
    EXPECT_TRUE(form_->Enabled(Control::ButtonStop));  // the refused presses leave the run alone
    Click("ButtonStop");
  });
  Click("ButtonCreate");
  EXPECT_EQ(FileNamesIn(out_), std::vector<std::string>{"1.txt"});
  EXPECT_TRUE(W("ButtonCreate")->isEnabled());
  EXPECT_TRUE(W("Label12")->isEnabled());

  // A run that ends in an error gives them back too.
  form_->SetText(Control::OUTPRINTER, "");
  // The empty output folder makes this run fail, so the buttons must be restored on the error path
  // as well as after Stop.
  Click("ButtonCreate");
  EXPECT_TRUE(W("ButtonCreate")->isEnabled());
  EXPECT_FALSE(W("ButtonStop")->isEnabled());
}

TEST_F(RunTest, AnErrorThatEndsARunIsReportedAndTheWindowGoesOn) {
  form_->SetText(Control::OUTPRINTER, "");
  Click("ButtonCreate");
  const auto reported = dialogs_.RequestsOf(Kind::kMessage);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].icon, Dialogs::Icon::kError);
  EXPECT_EQ(reported[0].caption, "Quillmark Halyard maker");
  EXPECT_FALSE(reported[0].text.empty());
  EXPECT_FALSE(form_->Enabled(Control::ButtonStop));

  form_->SetText(Control::OUTPRINTER, out_);
  Click("ButtonCreate");
  EXPECT_EQ(FileNamesIn(out_).size(), 1u);

  // A batch the channel cannot take is reported as an error too.
  Click("OUT_DOSPORT");
  form_->SetText(Control::OUTPRINTER, Folder("missing/port"));
  dialogs_.Clear();
  Click("ButtonCreate");
  ASSERT_EQ(dialogs_.RequestsOf(Kind::kGoOnOrStop).size(), 1u);
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kGoOnOrStop)[0].icon, Dialogs::Icon::kError);
}

TEST_F(RunTest, SettingsThatCannotBeSavedAreReportedOnceAndTheRunGoesOn) {
  const std::string folder = home_ / "config/Orvane";
  fs::create_directories(home_ / "config");
  WriteBytes(folder, "a file where the settings folder would be");
  Click("ButtonCreate");
  const auto reported = dialogs_.RequestsOf(Kind::kMessage);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].icon, Dialogs::Icon::kError);
  EXPECT_EQ(reported[0].caption, "Quillmark Halyard maker");
  EXPECT_EQ(reported[0].text, "The settings cannot be saved in " + folder +
                                  "/Halyard.json: the folder " + folder +
                                  " cannot be made: Not a directory");
  EXPECT_EQ(FileNamesIn(out_).size(), 1u) << "the run went on";
}

TEST_F(RunTest, TheProgressLabelShowsAtMostEveryThirtiethOfASecondAndAlwaysTheLastCount) {
  auto now = std::chrono::steady_clock::now();
  // Puts the label's sense of time in the test's hands, so the result does not depend on the speed
  // of the machine.
  form_->Status().SetTicks([&] { return now; });
  std::vector<QString> shown;
  for (int count = 1; count <= 100; ++count) {
    form_->SetText(Control::LabelStatus, std::to_string(count));
    form_->RedrawNow(Control::LabelStatus);
    if (shown.empty() || shown.back() != Status()->text()) shown.push_back(Status()->text());
    now += std::chrono::milliseconds(1);
  }
  // Count n is set at n - 1 milliseconds. Count 1 is drawn at 0, and the next ones when 33 ms have
  // passed since the last drawing: 34 at 33, 67 at 66 and 100 at 99.
  EXPECT_EQ(shown, (std::vector<QString>{"1", "34", "67", "100"}));

  // Set at 100 ms, only 1 ms after the last drawing, so it is held back at first. No further call
  // follows; the label has to catch up by itself through the event loop, or a run would end on an
  // old count.
  form_->SetText(Control::LabelStatus, "101");
  form_->RedrawNow(Control::LabelStatus);
  EXPECT_EQ(Status()->text(), "100");
  EXPECT_TRUE(Eventually([&] { return Status()->text() == "101"; }));
}

TEST_F(RunTest, ALongProgressTextIsShortenedInItsMiddleBeforeTheHelpButton) {
  const std::string text =
      "Ascii out on " + Folder("a/folder/with/a/long/name/for/the/output") + "/123.txt";
  form_->SetText(Control::LabelStatus, text);
  // "Status" is the start-up text, so any other text means that the new one has been drawn.
  ASSERT_TRUE(Eventually([&] { return Status()->text() != "Status"; }));
  // In design numbers Stop ends at 240 + 75 = 315 and the label starts at 328, a gap of 13. With
  // Help at 456 the label must then end at 443 or before, which leaves it at most 115 pixels.
  const QWidget* help = W("ButtonHelp");
  const QWidget* stop = W("ButtonStop");
  // It ends at least as far from Help as it stands from Stop.
  EXPECT_GE(help->x() - (Status()->x() + Status()->width()),
            Status()->x() - (stop->x() + stop->width()));
  EXPECT_TRUE(Status()->text().startsWith(QStringLiteral("Ascii out")))
      << Status()->text().toStdString();
  EXPECT_TRUE(Status()->text().endsWith(QStringLiteral("/123.txt")))
      << Status()->text().toStdString();
  EXPECT_TRUE(Status()->text().contains(QChar(0x2026))) << Status()->text().toStdString();
  EXPECT_EQ(form_->Text(Control::LabelStatus), text);  // the run reads it whole

  // A short text must appear whole again after a shortened one.
  form_->SetText(Control::LabelStatus, "8");
  EXPECT_TRUE(Eventually([&] { return Status()->text() == "8"; }));
}

TEST_F(RunTest, PrinterChannelAsksThePrintDialogAndACancelEndsTheRunQuietly) {
  const std::string pdf = Folder("job.pdf");
  form_->Printer().UsePdfFile({pdf, 72, {}});
  Click("OUT_WINPRINT");
  dialogs_.AnswerPrintSetup(false);
  Click("ButtonCreate");
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kPrintSetup).size(), 1u);
  EXPECT_TRUE(dialogs_.Messages().empty());
  EXPECT_FALSE(fs::exists(pdf));

  form_->SetText(Control::OFBATCH, "3");
  Click("ButtonCreate");  // confirmed this time
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kPrintSetup).size(), 2u);
  EXPECT_TRUE(dialogs_.Messages().empty()) << Said();
  EXPECT_GT(fs::file_size(pdf), 0u);
}

TEST_F(RunTest, VirtualPrinterChannelHandsEachBatchToTheSpoolerLibrary) {
  const std::string spool = Folder("spool");
  {
    const ScopedEnv spoolVariable("CORVAPI_SPOOL_DIR", spool);
    Click("OUT_VIRTUAL");
    form_->SetText(Control::OFDOCS, "2");
    form_->SetText(Control::OFBATCH, "2");
    Click("ButtonCreate");
  }
  EXPECT_TRUE(dialogs_.Messages().empty()) << Said();
  const fs::path queue = fs::path(spool) / "127.0.0.1" / "halyard.test";
  ASSERT_TRUE(fs::exists(queue / "000002.txt"));
  EXPECT_NE(ReadBytes(queue / "000001.txt").find('\f'),
            std::string::npos);  // two documents a batch
}

// With the setting "Manifest" naming a folder, each run writes its manifest there, named by
// the time it started, and the run's files verify against it.
TEST_F(RunTest, EachRunWritesAManifestIntoTheFolderTheSettingNames) {
  const std::string manifests = Folder("manifests");
  fs::create_directories(manifests);
  settings_->OpenForWriting(kRegistryKeyPath)->WriteString(kManifestValue, manifests);
  form_->SetText(Control::OFDOCS, "2");
  form_->SetText(Control::OFBATCH, "2");
  form_->SetChecked(Control::DOCAUTORESET, false);
  Click("ButtonCreate");
  clock_.Set({2026, 12, 18, 9, 31, 5});
  Click("ButtonCreate");
  EXPECT_TRUE(dialogs_.Messages().empty()) << Said();
  EXPECT_EQ(FileNamesIn(manifests), (std::vector<std::string>{"halyard-20261218-093000.jsonl",
                                                              "halyard-20261218-093105.jsonl"}));

  const std::string second = (fs::path(manifests) / "halyard-20261218-093105.jsonl").string();
  const Manifest m = ParseManifest(ReadBytes(second));
  EXPECT_TRUE(m.problems.empty()) << m.problems.front();
  ASSERT_TRUE(m.run);
  EXPECT_NE(m.run->seed, kSeed);                 // a seed of its own, drawn for the second run
  EXPECT_EQ(m.run->now, "2026-12-18 09:31:05");  // the seed and the start repeat the run
  EXPECT_EQ(m.run->channel, "ascii");
  ASSERT_TRUE(m.summary);
  EXPECT_EQ(m.summary->documents, 4);
  EXPECT_EQ(m.summary->delivered, 2);
  EXPECT_EQ(m.summary->exit, 0);
  ASSERT_EQ(m.batches.size(), 2u);
  EXPECT_EQ(m.batches[0].target, (fs::path(out_) / "3.txt").string());
  std::ostringstream report;
  EXPECT_EQ(verify::VerifyManifest({}, second, {}, report), 0) << report.str();
}

}  // namespace
}  // namespace halyard::test
