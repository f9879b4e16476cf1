// The Qt face routes what the tester does to the form's handlers, and carries the texts of
// its widgets, in Unicode, across the form seam as Windows-1253.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "generation/channel_defaults.h"
#include "support/cp1253.h"
#include "common/scratch_folder.h"
#include "form_fixture.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

class EventsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    StartForm();
  }
};

TEST_F(EventsTest, EachActionOfTheTesterReachesItsHandler) {
  const ScratchFolder missing("events");
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"a click into a number box",
       [&] {
         form_->SetChecked(Control::DOCENUM1, true);
         QTest::mouseClick(W("OFBATCH"), Qt::LeftButton);
       },
       [&] { return form_->Checked(Control::DOCENUM2); }},
      {"a type picked", [&] { emit W<QComboBox>("SPECIFIC")->activated(5); },
       [&] { return form_->Checked(Control::DOCENUM3); }},
      {"a channel chosen", [&] { Click("OUT_DOSPORT"); },
       [&] { return form_->Text(Control::OUTPRINTER) == channel_defaults::kPort; }},
      {"the same channel again",
       [&] {
         form_->SetText(Control::OUTPRINTER, "kept");
         Click("OUT_DOSPORT");
       },
       [&] { return form_->Text(Control::OUTPRINTER) == "kept"; }},
      {"a box unfolded", [&] { Click("ButtonCan"); }, [&] { return Height() == 394; }},
      {"About", [&] { Click("ButtonAbout"); },
       [&] { return dialogs_.RequestsOf(Kind::kMessage).size() == 1; }},
      {"Help", [&] { Click("ButtonHelp"); },
       [&] { return dialogs_.RequestsOf(Kind::kOpenAddress).size() == 1; }},
      {"the folder chooser",
       [&] {
         Click("OUT_ASCII");
         Click("ButtonFind");
       },
       [&] { return dialogs_.RequestsOf(Kind::kChooseFolder).size() == 1; }},
      {"the folder opened",
       [&] {
         // A folder that is not there: the button beeps.
         form_->SetText(Control::OUTPRINTER, (missing.Path() / "gone").string());
         Click("BitBtn1");
       },
       [&] { return dialogs_.RequestsOf(Kind::kBeep).size() == 1; }},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_TRUE(c.done()) << c.what;
  }
  W<QLineEdit>("OFDOCS")->setText("7");  // typing or setting text is no click
  form_->SetChecked(Control::DOCENUM1, true);
  W<QLineEdit>("OFDOCS")->setText("8");
  EXPECT_TRUE(form_->Checked(Control::DOCENUM1));
}

TEST_F(EventsTest, AGreekFolderChosenOrTypedIsTheSameFolderAcrossTheSeam) {
  const QString greek = QString::fromStdString(home_ / "Φάκελος");
  std::filesystem::create_directories(greek.toStdString());
  dialogs_.AnswerFolder(Utf8ToCp1253(greek.toStdString()));
  Click("ButtonFind");
  EXPECT_EQ(W<QComboBox>("OUTPRINTER")->currentText(), greek);
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), Utf8ToCp1253(greek.toStdString()));

  W<QComboBox>("OUTPRINTER")->setEditText(greek);  // typed
  Click("BitBtn1");
  ASSERT_EQ(dialogs_.RequestsOf(Kind::kOpenAddress).size(), 1u);
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kOpenAddress)[0].text, Utf8ToCp1253(greek.toStdString()));
}

// A list's items come back across the seam as the bytes they were added with, also those that
// hold bytes the code page leaves undefined, which look alike on the screen.
TEST_F(EventsTest, AListsItemsAreTheBytesTheyWereAddedWithAndAreChosenByThem) {
  const std::vector<std::string> items = {
      "EUR Euro", "\xD6\xDC\xEA\xE5\xEB\xEF\xF2", "x\x81y", "x\x88y", "x?y", "\xFF"};
  form_->ClearItems(Control::CURRENCY);
  for (const std::string& item : items) form_->AddItem(Control::CURRENCY, item);
  EXPECT_EQ(form_->Items(Control::CURRENCY), items);
  EXPECT_EQ(W<QComboBox>("CURRENCY")->itemText(1), QString::fromUtf8("Φάκελος"));
  EXPECT_EQ(W<QComboBox>("CURRENCY")->itemText(2), W<QComboBox>("CURRENCY")->itemText(3));
  for (std::size_t k = items.size(); k-- > 0;) {
    SCOPED_TRACE(k);
    form_->SetText(Control::CURRENCY, items[k]);
    EXPECT_EQ(form_->ItemIndex(Control::CURRENCY), static_cast<int>(k));
    EXPECT_EQ(form_->Text(Control::CURRENCY), items[k]);
  }
  form_->SetText(Control::CURRENCY, "x\x8Ay");  // shown as the two above, but not in the list
  EXPECT_EQ(form_->ItemIndex(Control::CURRENCY), -1);
}

}  // namespace
}  // namespace halyard::test
