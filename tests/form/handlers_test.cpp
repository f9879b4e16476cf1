// The handlers of the form that are not the run: mode shortcuts, channels and their target,
// the folder buttons, About and Help.

#include <filesystem>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "form/application_title.h"
#include "generation/channel_defaults.h"
#include "form/form_settings.h"
#include "support/cp1253.h"
#include "form_fixture.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

// Starts the form in SetUp, so each test begins with a shown form. Whatever a test sets
// afterwards, such as printers or settings, has to be picked up by the handlers when they run.
class HandlersTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    StartForm();
  }
  std::vector<std::string> Items() const { return form_->Items(Control::OUTPRINTER); }
};

TEST_F(HandlersTest, ClickIntoANumberBoxSelectsRandomAndPickingATypeSelectsSpecific) {
  for (const char* box : {"OFDOCS", "OFBATCH", "OFLINES"}) {
    for (Control mode : {Control::DOCENUM1, Control::DOCENUM3}) {
      // One of the other two modes is chosen first, so that DOCENUM2 can only have come from the
      // click.
      form_->SetChecked(mode, true);
      // A real mouse event is sent here, because the handler answers the click and not a change of
      // the text.
      QTest::mouseClick(W(box), Qt::LeftButton);
      EXPECT_TRUE(form_->Checked(Control::DOCENUM2)) << box;
    }
  }
  W<QLineEdit>("OFDOCS")->setText("7");  // typing or setting text is no click
  form_->SetChecked(Control::DOCENUM1, true);
  W<QLineEdit>("OFDOCS")->setText("8");
  EXPECT_TRUE(form_->Checked(Control::DOCENUM1));

  // Qt emits `activated` when the user picks an item, not when code sets the index, so the test
  // emits it by hand.
  emit W<QComboBox>("SPECIFIC")->activated(5);
  EXPECT_TRUE(form_->Checked(Control::DOCENUM3));
  EXPECT_FALSE(form_->Checked(Control::DOCENUM1));
}

// All channels share one target field, so each step starts from the text the step before left in
// it. The order of the clicks is part of the test.
TEST_F(HandlersTest, EachChannelPutsItsTargetIntoTheSharedField) {
  Click("OUT_DOSPORT");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), channel_defaults::kPort);
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(form_->Enabled(Control::ButtonFind));

  // A text that no channel would set shows whether the handler ran: had it run again, the port's
  // default would be back.
  form_->SetText(Control::OUTPRINTER, "/dev/null");
  Click("OUT_DOSPORT");  // choosing the channel already chosen runs nothing
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), "/dev/null");

  Click("OUT_VIRTUAL");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), channel_defaults::kVirtualPrinter);
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(form_->Enabled(Control::ButtonFind));

  Click("OUT_WINPRINT");  // no printer installed: the text stays
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), channel_defaults::kVirtualPrinter);
  EXPECT_TRUE(Items().empty());

  // The printers are given out of order to show that the list is sorted and that its first entry
  // becomes the target.
  printers_ = {"zeta", "Alpha", "beta"};
  // The printer channel is still the chosen one, and choosing it again would do nothing. Going to
  // another channel first makes its handler run.
  Click("OUT_SAP");
  Click("OUT_WINPRINT");
  EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), "Alpha");
  EXPECT_FALSE(form_->Enabled(Control::ButtonFind));

  // Nothing saved yet: the folder channel keeps the text it finds and lists it alone.
  Click("OUT_ASCII");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), "Alpha");
  EXPECT_EQ(Items(), std::vector<std::string>{"Alpha"});
  EXPECT_TRUE(form_->Enabled(Control::ButtonFind));
}

TEST_F(HandlersTest, ChoosingAFolderChannelBringsBackWhatTheLastRunSaved) {
  const std::string folder = Folder("saved");
  form_->SetText(Control::OUTPRINTER, folder);
  form_->SetText(Control::SEPARAT, "~~SAVED~~");
  // The run is what saves the folder and the separator. The single file checked next shows that it
  // took place.
  Click("ButtonCreate");
  ASSERT_EQ(FileNamesIn(folder).size(), 1u);

  // Typed after the run and so never saved: coming back to the folder channel must replace it.
  form_->SetText(Control::SEPARAT, "~~typed since~~");
  // The folder channel has to be left before it can be chosen again, as a click on the current
  // channel runs nothing.
  Click("OUT_WINPRINT");
  Click("OUT_ASCII");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), folder);
  EXPECT_EQ(Items(), std::vector<std::string>{folder});
  EXPECT_EQ(form_->Text(Control::SEPARAT), "~~SAVED~~");

  form_->SetText(Control::SEPARAT, "~~typed again~~");
  Click("OUT_SAP");
  // The other folder channel brings back the saved separator too.
  EXPECT_EQ(form_->Text(Control::SEPARAT), "~~SAVED~~");
}

TEST_F(HandlersTest, FolderChooserStartsAtTheTargetFolderAndSetsTheTargetOnlyWhenConfirmed) {
  const QString greek = QString::fromStdString(home_ / "Φάκελος");
  // A folder that does not exist is typed in first, so the chooser must open without a starting
  // folder.
  W<QComboBox>("OUTPRINTER")->setEditText(QString::fromStdString(home_ / "missing"));
  dialogs_.AnswerFolder(greek);
  Click("ButtonFind");
  ASSERT_EQ(dialogs_.RequestsOf(Kind::kChooseFolder).size(), 1u);
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kChooseFolder)[0].caption, "Output ascii folder");
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kChooseFolder)[0].text, "");  // no such folder: no start
  EXPECT_EQ(W<QComboBox>("OUTPRINTER")->currentText(), greek);
  // The form gives its text in code page 1253 while the dialog answers in Unicode, so a Greek name
  // checks the conversion in between.
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), Utf8ToCp1253(greek.toStdString()));
  EXPECT_EQ(Items(), std::vector<std::string>{"/tmp/2"});  // not added to the list

  // Now that the chosen folder exists, the second request must start in it. The cancelled answer
  // must then leave the target as it was.
  std::filesystem::create_directories(greek.toStdString());
  dialogs_.AnswerFolderCancelled();
  Click("ButtonFind");
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kChooseFolder)[1].text, greek);  // it starts there now
  EXPECT_EQ(W<QComboBox>("OUTPRINTER")->currentText(), greek);
}

// Only the ASCII channel with a folder that exists opens anything. A missing folder, an empty
// target and the other two channels, even with an existing folder, each give one beep.
TEST_F(HandlersTest, OpenFolderOpensAnExistingAsciiFolderAndBeepsOtherwise) {
  const std::string existing = Folder("Έξοδος");
  std::filesystem::create_directories(existing);
  struct Case {
    const char* channel;
    std::string folder;
    bool opens;
  };
  for (const Case& c : {Case{"OUT_ASCII", existing, true},
                        Case{"OUT_ASCII", Folder("missing"), false}, Case{"OUT_ASCII", "", false},
                        Case{"OUT_SAP", existing, false}, Case{"OUT_DOSPORT", existing, false}}) {
    SCOPED_TRACE(std::string(c.channel) + " " + c.folder);
    // Forgets the requests of the case before, so that the one counted below belongs to this
    // click.
    dialogs_.Clear();
    // The channel is chosen before the folder is typed, because choosing a channel can put its own
    // target into the field.
    Click(c.channel);
    W<QComboBox>("OUTPRINTER")->setEditText(QString::fromStdString(c.folder));
    Click("BitBtn1");
    ASSERT_EQ(dialogs_.Requests().size(), 1u);
    if (c.opens) {
      EXPECT_EQ(dialogs_.Requests()[0].kind, Kind::kOpenAddress);
      EXPECT_EQ(dialogs_.Requests()[0].text.toStdString(), existing);
    } else {
      EXPECT_EQ(dialogs_.Requests()[0].kind, Kind::kBeep);
    }
  }
}

TEST_F(HandlersTest, AboutShowsTitleVersionAndCopyrightAndHelpOpensTheHelpPage) {
  Click("ButtonAbout");
  ASSERT_EQ(dialogs_.Requests().size(), 1u);
  const auto& about = dialogs_.Requests()[0];
  EXPECT_EQ(about.kind, Kind::kMessage);
  EXPECT_EQ(about.caption, "Quillmark Halyard maker");
  const QStringList lines = about.text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3) << about.text.toStdString();
  EXPECT_EQ(lines[0], "Quillmark Halyard maker");
  EXPECT_EQ(lines[1], "Version 1.4.0.0");
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Copyright"))) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].contains(QStringLiteral("Orvane")));

  Click("ButtonHelp");
  ASSERT_EQ(dialogs_.Requests().size(), 2u);
  EXPECT_EQ(dialogs_.Requests()[1].kind, Kind::kOpenAddress);
  EXPECT_EQ(dialogs_.Requests()[1].text, kHelpAddress);

  // The address is a setting; one of another type leaves the product's page.
  settings_->OpenForWriting(kRegistryKeyPath)
      ->WriteString(kHelpAddressValue, "file:///usr/share/doc/halyard/index.html");
  // The form is still the same one, so the address must be read at each click and not once at the
  // start.
  Click("ButtonHelp");
  EXPECT_EQ(dialogs_.Requests().back().text, "file:///usr/share/doc/halyard/index.html");
  // The value now exists but is an integer, which must count as no address at all.
  settings_->OpenForWriting(kRegistryKeyPath)->WriteInteger(kHelpAddressValue, 7);
  Click("ButtonHelp");
  EXPECT_EQ(dialogs_.Requests().back().text, kHelpAddress);
}

// Help and the folder button report a failure alike: an error message that begins with what failed
// and ends with the address on a line of its own, so the user can open it by hand.
TEST_F(HandlersTest, WhenTheDesktopCannotOpenThePageOrTheFolderAnErrorGivesItsAddress) {
  const std::string folder = Folder("Έξοδος");
  std::filesystem::create_directories(folder);
  // The target is set once for both cases. Only the folder button uses it.
  form_->SetText(Control::OUTPRINTER, Utf8ToCp1253(folder));
  struct Case {
    const char* button;
    QString address;
    const char* says;
  };
  for (const Case& c :
       {Case{"ButtonHelp", kHelpAddress, "Could not open the help page"},
        Case{"BitBtn1", QString::fromStdString(folder), "Could not open the folder"}}) {
    SCOPED_TRACE(c.button);
    dialogs_.Clear();
    // This refusal holds for one request: the second click below is answered with success again.
    dialogs_.AnswerOpenAddress(false);
    Click(c.button);
    const auto messages = dialogs_.RequestsOf(Kind::kMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, Dialogs::Icon::kError);
    EXPECT_TRUE(messages[0].text.startsWith(QLatin1String(c.says)))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("\r\n") + c.address))
        << messages[0].text.toStdString();

    Click(c.button);  // opened this time: nothing to say
    // The requests were not cleared between the clicks, so a count still at 1 means that the
    // second click added no message.
    EXPECT_EQ(dialogs_.RequestsOf(Kind::kMessage).size(), 1u);
  }
}

}  // namespace
}  // namespace halyard::test
