// The window driven by the keyboard alone: the tab order, folded boxes, Space and Enter on the
// focused button, and Esc during a run.

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "form_fixture.h"
#include "generation/channel_defaults.h"

namespace halyard::test {
namespace {

using Chain = std::vector<std::string>;

// The stops of the two upper boxes, which are never folded; of each group of radio buttons
// only the selected one ("Ascii file", "Random").
const Chain kUpperBoxes = {"OUT_ASCII", "OUTPRINTER",   "ButtonFind", "BitBtn1",
                           "DOCENUM2",  "OFDOCS",       "SPECIFIC",   "OFBATCH",
                           "INTERVAL",  "DOCAUTORESET", "OFLINES",    "NEGATIVEDOC"};
// The bottom row as Tab meets it while no run is under way: Stop is disabled.
const Chain kBottom = {"COMPLEX",     "ButtonRuns", "ButtonCreate", "ButtonHelp",
                       "ButtonAbout", "Button1",    "ButtonCan",    "ButtonDoc"};
const Chain kEsend = {"ESLOCATION", "SEPARAT",      "ORGANOSIS",   "FUELTYPE",
                      "CIVILCARD",  "ESEAUTORESET", "DOCDATE_Box", "CURRENCY",
                      "FUELLIC",    "ISSUERVATNR",  "PARAKRATISI"};
const Chain kCancel = {"RELDOCTYPE"};
const Chain kDocument = {"EMAIL", "CUSTOMER", "COPIES", "COPYDETECT"};

Chain Joined(std::initializer_list<Chain> parts) {
  Chain all;
  for (const Chain& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class KeyboardTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    StartForm();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  // Keys go to the window as the desktop delivers them, to the focused control.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form_->windowHandle(), key, modifiers);
  }
  std::string Focus() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : "(none)";
  }
  // The stops Tab (or Shift+Tab) visits from the focus once round, the focus first.
  Chain Round(bool forward) {
    Chain visited = {Focus()};
    for (int k = 0; k < 100; ++k) {
      Press(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
      if (Focus() == visited.front()) break;
      visited.push_back(Focus());
    }
    return visited;
  }
  void TabTo(const std::string& name) {
    for (int k = 0; k < 100 && Focus() != name; ++k) Press(Qt::Key_Tab);
    ASSERT_EQ(Focus(), name);
  }
};

TEST_F(KeyboardTest, TabFollowsTheDesignAndPassesOverFoldedBoxesBothWays) {
  // All folded: from the first focus, "Ascii file", over the three folded boxes to Create.
  const Chain folded = Joined({kUpperBoxes, kBottom});
  EXPECT_EQ(Round(true), folded);
  Chain backward(folded.rbegin(), folded.rend());
  backward.insert(backward.begin(), folded.front());
  backward.pop_back();
  EXPECT_EQ(Round(false), backward);

  // Each box unfolds with Space on its "+" and takes its place in the chain.
  for (const char* button : {"Button1", "ButtonCan", "ButtonDoc"}) {
    TabTo(button);
    Press(Qt::Key_Space);
  }
  ASSERT_EQ(Height(), 684);
  TabTo("OUT_ASCII");
  const Chain unfolded = Joined({kUpperBoxes, kEsend, kCancel, kDocument, kBottom});
  EXPECT_EQ(Round(true), unfolded);

  // The date picker is one stop: its check box, and its date field once ticked; Tab leaves the
  // field in one step, either way.
  TabTo("DOCDATE_Box");
  Press(Qt::Key_Space);
  EXPECT_TRUE(form_->Checked(Control::DOCDATE));
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), "DOCDATE_Field");
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), "CURRENCY");
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), "DOCDATE_Box");

  // Folding ESEND again takes its controls out: Space there cannot change what is not seen.
  TabTo("Button1");
  Press(Qt::Key_Space);
  TabTo("OUT_ASCII");
  EXPECT_EQ(Round(true), Joined({kUpperBoxes, kCancel, kDocument, kBottom}));
}

TEST_F(KeyboardTest, ARadioGroupIsOneStopAtItsSelectedButtonAndTheArrowsChooseWithinIt) {
  Press(Qt::Key_Right);  // "Ascii file" to "GDI printer", which runs its handler
  EXPECT_EQ(Focus(), "OUT_WINPRINT");
  EXPECT_TRUE(form_->Checked(Control::OUT_WINPRINT));
  EXPECT_FALSE(form_->Enabled(Control::ButtonFind));
  Press(Qt::Key_Right);
  EXPECT_TRUE(form_->Checked(Control::OUT_VIRTUAL));
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), channel_defaults::kVirtualPrinter);
  // Back to "Ascii file" with nothing remembered: the default folder, not the address.
  Press(Qt::Key_Left);
  Press(Qt::Key_Left);
  EXPECT_EQ(Focus(), "OUT_ASCII");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), channel_defaults::kFolder);
  Press(Qt::Key_Right);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), "OUTPRINTER");

  // A selection made by the program moves the group's stop with it.
  TabTo("SPECIFIC");
  emit W<QComboBox>("SPECIFIC")->activated(3);  // picking a type selects "Specific"
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), "DOCENUM3");
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), "BitBtn1");
}

TEST_F(KeyboardTest, SpaceAndEnterOnCreateMakeADocumentIntoTheFolderTyped) {
  const std::string out = Folder("typed");
  ASSERT_EQ(Focus(), "OUT_ASCII");
  TabTo("OUTPRINTER");
  Press(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(out));
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), out);

  TabTo("ButtonCreate");
  Press(Qt::Key_Space);
  EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"1.txt"});
  EXPECT_EQ(Focus(), "ButtonCreate");  // back on Create once the run is over
  Press(Qt::Key_Return);
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"1.txt", "2.txt"}));
  EXPECT_TRUE(dialogs_.Messages().empty()) << Said();
}

TEST_F(KeyboardTest, DuringARunTheFocusMovesToStopAndEscStopsIt) {
  const std::string out = Folder("out");
  form_->SetText(Control::OUTPRINTER, out);
  form_->SetText(Control::OFDOCS, "50");
  TabTo("ButtonCreate");
  // Between the batches of the run: the first turn of the event loop that finds Stop enabled.
  QTimer during;
  QObject::connect(&during, &QTimer::timeout, form_.get(), [&] {
    if (!W("ButtonStop")->isEnabled()) return;
    during.stop();
    EXPECT_EQ(Focus(), "ButtonStop");
    EXPECT_FALSE(W("ButtonCreate")->isEnabled());
    EXPECT_FALSE(W("Label12")->isEnabled());
    Press(Qt::Key_Escape);
  });
  during.start(0);
  Press(Qt::Key_Space);
  EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"1.txt"});
  EXPECT_TRUE(W("ButtonCreate")->isEnabled());
  EXPECT_TRUE(W("Label12")->isEnabled());
  EXPECT_FALSE(W("ButtonStop")->isEnabled());
  EXPECT_EQ(Focus(), "ButtonCreate");

  // Esc with no run under way is nothing: the next run is whole.
  form_->SetText(Control::OFDOCS, "3");
  Press(Qt::Key_Escape);
  Press(Qt::Key_Space);
  EXPECT_EQ(FileNamesIn(out).size(), 4u);
}

}  // namespace
}  // namespace halyard::test
