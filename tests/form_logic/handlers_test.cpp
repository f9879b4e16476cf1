// The handlers of the form that are not the run: mode shortcuts, channels and their target,
// the folder buttons, About and Help.

#include <filesystem>

#include "form/application_title.h"
#include "form/form_settings.h"
#include "generation/channel_defaults.h"
#include "support/cp1253.h"
#include "form_logic/form_logic_fixture.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

// Each test clicks controls by name on a form started afresh for it, then checks two things: the
// state read back from form_, and the requests that dialogs_ recorded in place of real dialogs.
// Those requests add up until Clear(), so an index or a size counts from the start of the test or
// from the last Clear(). Answers and printers are set before the click that needs them, because
// the handler has finished when Click returns.
class HandlersTest : public FormLogicTest {
 protected:
  void SetUp() override { Start(); }
  // The list under the target field, apart from the text in it: a channel may change one and leave
  // the other, so the tests check both.
  std::vector<std::string> Items() const { return form_->Items(Control::OUTPRINTER); }
};

TEST_F(HandlersTest, ClickIntoANumberBoxSelectsRandomAndPickingATypeSelectsSpecific) {
  for (const char* box : {"OFDOCS", "OFBATCH", "OFLINES"}) {
    for (Control mode : {Control::DOCENUM1, Control::DOCENUM3}) {
      // Puts the form back into another mode before each of the six clicks. Without it DOCENUM2
      // would still be checked from the click before, and the check would pass even if the box did
      // nothing.
      form_->SetChecked(mode, true);
      Click(box);
      EXPECT_TRUE(form_->Checked(Control::DOCENUM2)) << box;
    }
  }
  Click("SPECIFIC");
  EXPECT_TRUE(form_->Checked(Control::DOCENUM3));
  EXPECT_FALSE(form_->Checked(Control::DOCENUM2));
}

TEST_F(HandlersTest, EachChannelPutsItsTargetIntoTheSharedField) {
  Click("OUT_DOSPORT");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), channel_defaults::kPort);
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(form_->Enabled(Control::ButtonFind));

  // A text unlike the port's default makes a second run of the handler visible, as it would put
  // kPort back.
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

  printers_ = {"zeta", "Alpha", "beta", "Εκτυπωτής"};  // as the desktop lists them, UTF-8
  // Leaves OUT_WINPRINT first: it is still the chosen channel, so clicking it again would run
  // nothing and the new printers would not be listed.
  Click("OUT_SAP");
  Click("OUT_WINPRINT");
  // The list is sorted, not in the desktop's order, and the Greek name is converted to the form's
  // code page and comes last. The text takes the first name after sorting, "Alpha", though "zeta"
  // was reported first.
  EXPECT_EQ(Items(),
            (std::vector<std::string>{"Alpha", "beta", "zeta", Utf8ToCp1253("Εκτυπωτής")}));
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), "Alpha");
  EXPECT_FALSE(form_->Enabled(Control::ButtonFind));

  // Nothing saved yet: the folder channel brings back the default folder, never a printer.
  Click("OUT_ASCII");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), channel_defaults::kFolder);
  EXPECT_EQ(Items(), std::vector<std::string>{std::string(channel_defaults::kFolder)});
  EXPECT_TRUE(form_->Enabled(Control::ButtonFind));
}

TEST_F(HandlersTest, ChoosingAFolderChannelBringsBackWhatTheLastRunSaved) {
  const std::string folder = Folder("Αποθηκευμένα");
  form_->SetText(Control::OUTPRINTER, folder);
  form_->SetText(Control::SEPARAT, "~~SAVED~~");
  Click("ButtonCreate");
  // The rest depends on a run that really delivered its file; otherwise the checks below would not
  // be about saved values.
  ASSERT_EQ(FileNamesIn(OnDisk(folder)).size(), 1u) << Said();

  // Typed but never used in a run, so returning to the channel must drop it for the saved
  // separator.
  form_->SetText(Control::SEPARAT, "~~typed since~~");
  Click("OUT_WINPRINT");
  Click("OUT_ASCII");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), folder);
  EXPECT_EQ(Items(), std::vector<std::string>{folder});
  EXPECT_EQ(form_->Text(Control::SEPARAT), "~~SAVED~~");

  form_->SetText(Control::SEPARAT, "~~typed again~~");
  // Goes straight from one folder channel to the other, which must also bring back the saved
  // separator.
  Click("OUT_SAP");
  EXPECT_EQ(form_->Text(Control::SEPARAT), "~~SAVED~~");
}

TEST_F(HandlersTest, FolderChooserStartsAtTheTargetFolderAndSetsTheTargetOnlyWhenConfirmed) {
  const std::string greek = Folder("Φάκελος");
  const std::vector<std::string> items = Items();
  form_->SetText(Control::OUTPRINTER, Folder("missing"));
  dialogs_.AnswerFolder(greek);
  Click("ButtonFind");
  ASSERT_EQ(dialogs_.RequestsOf(Kind::kChooseFolder).size(), 1u);
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kChooseFolder)[0].caption, "Output ascii folder");
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kChooseFolder)[0].text, "");  // no such folder: no start
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), greek);
  EXPECT_EQ(Items(), items);  // not added to the list

  std::filesystem::create_directories(OnDisk(greek));
  dialogs_.AnswerFolderCancelled();
  Click("ButtonFind");
  // Index 1 is the second chooser, as the first request was not cleared. Cancelling it leaves the
  // text as it was.
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kChooseFolder)[1].text, greek);  // it starts there now
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), greek);
}

TEST_F(HandlersTest, OpenFolderOpensAnExistingAsciiFolderAndBeepsOtherwise) {
  const std::string existing = Folder("Έξοδος");
  std::filesystem::create_directories(OnDisk(existing));
  struct Case {
    const char* channel;
    std::string folder;
    bool opens;
  };
  // The last two cases use the folder that opens in the first one, so their beep can only come
  // from the channel.
  for (const Case& c : {Case{"OUT_ASCII", existing, true},
                        Case{"OUT_ASCII", Folder("missing"), false}, Case{"OUT_ASCII", "", false},
                        Case{"OUT_SAP", existing, false}, Case{"OUT_DOSPORT", existing, false}}) {
    SCOPED_TRACE(std::string(c.channel) + " " + c.folder);
    dialogs_.Clear();
    Click(c.channel);
    // Set after the channel is clicked, because choosing a channel puts its own target into this
    // field and would overwrite the case's folder.
    form_->SetText(Control::OUTPRINTER, c.folder);
    Click("BitBtn1");
    // One request in all: a beep never comes along with an opening, and switching the channel asks
    // for nothing itself.
    ASSERT_EQ(dialogs_.Requests().size(), 1u);
    if (c.opens) {
      EXPECT_EQ(dialogs_.Requests()[0].kind, Kind::kOpenAddress);
      EXPECT_EQ(dialogs_.Requests()[0].text, existing);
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
  EXPECT_EQ(about.text,
            "Quillmark Halyard maker\r\nVersion 1.4.0.0\r\n"
            "Copyright (C) Orvane. All rights reserved.");

  Click("ButtonHelp");
  ASSERT_EQ(dialogs_.Requests().size(), 2u);
  EXPECT_EQ(dialogs_.Requests()[1].kind, Kind::kOpenAddress);
  EXPECT_EQ(dialogs_.Requests()[1].text, kHelpAddress);

  // The address is a setting; one of another type leaves the product's page.
  settings_.OpenForWriting(kRegistryKeyPath)
      ->WriteString(kHelpAddressValue, "file:///usr/share/doc/halyard/index.html");
  // The form was started before the setting was written, so this passes only if the address is
  // looked up at the click.
  Click("ButtonHelp");
  EXPECT_EQ(dialogs_.Requests().back().text, "file:///usr/share/doc/halyard/index.html");
  settings_.OpenForWriting(kRegistryKeyPath)->WriteInteger(kHelpAddressValue, 7);
  Click("ButtonHelp");
  EXPECT_EQ(dialogs_.Requests().back().text, kHelpAddress);
}

TEST_F(HandlersTest, WhenTheDesktopCannotOpenThePageOrTheFolderAnErrorGivesItsAddress) {
  const std::string folder = Folder("Έξοδος");
  std::filesystem::create_directories(OnDisk(folder));
  // The folder exists, so the handler gets as far as asking the desktop; a missing one would only
  // beep.
  form_->SetText(Control::OUTPRINTER, folder);
  struct Case {
    const char* button;
    std::string address;
    const char* says;
  };
  for (const Case& c : {Case{"ButtonHelp", kHelpAddress,
                             "Could not open the help page: the desktop has no web browser for "
                             "it, or could not start one. Its address, to open by hand:\r\n"},
                        Case{"BitBtn1", folder,
                             "Could not open the folder: the desktop has no file browser for it, "
                             "or could not start one. The folder, to open by hand:\r\n"}}) {
    SCOPED_TRACE(c.button);
    dialogs_.Clear();
    dialogs_.AnswerOpenAddress(false);
    Click(c.button);
    // Only the messages are taken, since the refused opening is recorded as a request too.
    const auto messages = dialogs_.RequestsOf(Kind::kMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, Dialogs::Icon::kError);
    EXPECT_EQ(messages[0].caption, kApplicationTitle);
    EXPECT_EQ(messages[0].text, c.says + c.address);

    Click(c.button);  // opened this time: nothing to say
    // Still the one message from the first click: the refusal answered a single opening, and
    // nothing was cleared in between.
    EXPECT_EQ(dialogs_.RequestsOf(Kind::kMessage).size(), 1u);
  }
}

}  // namespace
}  // namespace halyard::test
