// The window as it opens and as its three boxes fold and unfold.

#include <algorithm>
#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "form/qt/date_picker.h"
#include "form/form_description.h"
#include "form_fixture.h"

namespace halyard::test {
namespace {

using Layout = std::map<std::string, QRect>;

// Every test starts with the window shown and its three boxes folded. The helpers give two views
// of the same control table: Snapshot the rectangles as they are now, DesignRect those of the
// design, which has all boxes unfolded.
class LayoutTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    StartForm();
  }
  // Rectangles are relative to the parent widget, so a control inside a box that moves keeps its
  // own rectangle. Two equal snapshots mean that each control in the table is back in its place.
  Layout Snapshot() const {
    Layout layout;
    for (const ControlDescription& c : MainFormControls())
      layout[std::string(c.name)] = W(std::string(c.name).c_str())->geometry();
    return layout;
  }
  // An unknown name fails the test but does not stop it: the empty rectangle returned then fails
  // the caller's comparison as well.
  QRect DesignRect(std::string_view name) const {
    for (const ControlDescription& c : MainFormControls())
      if (c.name == name) return {c.left, c.top, c.width, c.height};
    ADD_FAILURE() << name;
    return {};
  }
};

// These lie below all three boxes, so they move down whichever box unfolds. The names of the boxes
// and buttons that move as well are added for each case.
const std::vector<std::string> kBottomRow = {"COMPLEX",    "ButtonRuns",  "ButtonCreate",
                                             "ButtonStop", "LabelStatus", "ButtonHelp",
                                             "ButtonAbout"};

TEST_F(LayoutTest, FreshAccount_OpensFoldedWithTheDesignDefaults) {
  EXPECT_EQ(form_->windowTitle(), "Halyard");
  EXPECT_EQ(form_->pos(), QPoint(267, 119));
  EXPECT_EQ(form_->width(), 628);
  EXPECT_EQ(Height(), 357);
  // Equal limits mean the user cannot resize the window; its height changes only as boxes fold and
  // unfold.
  EXPECT_EQ(form_->minimumSize(), form_->maximumSize());
  EXPECT_FALSE(form_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form_->windowFlags() & Qt::WindowMinimizeButtonHint);

  struct Place {
    const char* name;
    int left, top, width, height;
  };
  // Folded, each box is 20 high with a gap of 7 below it: Panel1 ends at 232 + 20 = 252 and
  // GroupBoxCan starts at 259, which ends at 279, and GroupBoxDoc starts at 286.
  for (const Place& p : std::initializer_list<Place>{{"GroupBox1", 32, 8, 577, 89},
                                                     {"GroupBox2", 32, 104, 577, 121},
                                                     {"Button1", 4, 232, 15, 15},
                                                     {"Panel1", 24, 232, 593, 20},
                                                     {"ButtonCan", 12, 263, 15, 15},
                                                     {"GroupBoxCan", 32, 259, 577, 20},
                                                     {"ButtonDoc", 12, 290, 15, 15},
                                                     {"GroupBoxDoc", 32, 286, 577, 20},
                                                     {"COMPLEX", 32, 325, 81, 17},
                                                     {"ButtonRuns", 116, 321, 40, 25},
                                                     {"ButtonCreate", 160, 321, 75, 25},
                                                     {"ButtonStop", 240, 321, 75, 25},
                                                     {"ButtonHelp", 456, 321, 75, 25},
                                                     {"ButtonAbout", 536, 321, 75, 25}}) {
    EXPECT_EQ(W(p.name)->geometry(), QRect(p.left, p.top, p.width, p.height)) << p.name;
  }
  EXPECT_EQ(W("LabelStatus")->pos(), QPoint(328, 325));

  EXPECT_TRUE(form_->Checked(Control::OUT_ASCII));
  EXPECT_TRUE(form_->Checked(Control::DOCENUM2));
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), "/tmp/2");
  EXPECT_EQ(form_->Items(Control::OUTPRINTER), std::vector<std::string>{"/tmp/2"});
  EXPECT_TRUE(form_->Enabled(Control::ButtonFind));
  EXPECT_FALSE(form_->Enabled(Control::ButtonStop));
  EXPECT_FALSE(form_->Checked(Control::DOCDATE));
  // The day is that of the fixture's pinned clock, kToday; the picker holds it even while its box
  // is unticked.
  EXPECT_EQ(form_->Date(Control::DOCDATE), (CalendarDate{2026, 12, 18}));
  EXPECT_FALSE(W<DatePicker>("DOCDATE")->Field()->isEnabled());  // greyed while unticked
  EXPECT_EQ(form_->Text(Control::LabelStatus), "Status");
  EXPECT_EQ(form_->Text(Control::ESLOCATION), "At the end");
  EXPECT_EQ(form_->Text(Control::ORGANOSIS), "All fields, 1 single line");
  EXPECT_EQ(form_->Text(Control::SEPARAT), "~~~ESEND~~~");
  EXPECT_EQ(form_->Text(Control::ISSUERVATNR), "999999993");
  // The list is filled with its twelve items, but none is selected at the start.
  EXPECT_EQ(form_->ItemIndex(Control::FUELTYPE), -1);
  EXPECT_EQ(form_->Items(Control::FUELTYPE).size(), 12u);
  // Only the code and the space after it are compared, so the wording of the description may
  // change freely.
  EXPECT_EQ(form_->Text(Control::CURRENCY).substr(0, 4), "EUR ");
  EXPECT_EQ(form_->Text(Control::CUSTOMER), "Random");
  for (Control ticked : {Control::COMPLEX, Control::DOCAUTORESET, Control::ESEAUTORESET})
    EXPECT_TRUE(form_->Checked(ticked)) << ControlName(ticked);
  EXPECT_EQ(W<QComboBox>("SPECIFIC")->currentIndex(), 0);
  EXPECT_EQ(W<QComboBox>("RELDOCTYPE")->currentIndex(), 0);

  // A folded box's controls are hidden (from assistive tools too), not disabled; unfolded they
  // are shown again.
  EXPECT_FALSE(W("FUELTYPE")->isVisibleTo(form_.get()));
  EXPECT_TRUE(W("FUELTYPE")->isEnabled());
  Click("Button1");
  EXPECT_TRUE(W("FUELTYPE")->isVisibleTo(form_.get()));
  EXPECT_FALSE(W("RELDOCTYPE")->isVisibleTo(form_.get()));
}

// Each box is unfolded alone and folded again before the next case, so every case can be measured
// against the one folded snapshot.
TEST_F(LayoutTest, EachToggleMovesItsRowAndTheBottomRowAndComesBackExactly) {
  struct Case {
    const char* button;
    const char* box;
    int fullHeight;
    std::vector<std::string> moved;
  };
  const Layout folded = Snapshot();
  for (const Case& c : std::vector<Case>{
           {"Button1", "Panel1", 209, {"GroupBoxCan", "ButtonCan", "GroupBoxDoc", "ButtonDoc"}},
           {"ButtonCan", "GroupBoxCan", 57, {"GroupBoxDoc", "ButtonDoc"}},
           {"ButtonDoc", "GroupBoxDoc", 121, {}}}) {
    SCOPED_TRACE(c.button);
    // What the box gains over its folded height of 20, which is also how far everything below it
    // moves and how much the window grows. For Button1 it is 209 - 20 = 189, for ButtonCan 37 and
    // for ButtonDoc 101.
    const int d = c.fullHeight - 20;
    Click(c.button);
    EXPECT_EQ(Height(), 357 + d);
    std::vector<std::string> moved = c.moved;
    moved.insert(moved.end(), kBottomRow.begin(), kBottomRow.end());
    // Goes through all the controls, not just those that move: one that is neither the box nor in
    // the moved list must keep its rectangle exactly.
    for (const auto& [name, before] : folded) {
      QRect expected = before;
      if (name == c.box) expected.setHeight(c.fullHeight);
      if (std::find(moved.begin(), moved.end(), name) != moved.end()) expected.translate(0, d);
      EXPECT_EQ(W(name.c_str())->geometry(), expected) << name;
    }
    Click(c.button);
    EXPECT_EQ(Snapshot(), folded);
    EXPECT_EQ(Height(), 357);
  }
  // With 189 added, GroupBoxCan goes from 259 to 448, GroupBoxDoc from 286 to 475 and the window
  // from 357 to 546.
  Click("Button1");
  EXPECT_EQ(W("GroupBoxCan")->y(), 448);
  EXPECT_EQ(W("GroupBoxDoc")->y(), 475);
  EXPECT_EQ(Height(), 546);
}

TEST_F(LayoutTest, UnfoldingAllInAnyOrderGivesTheDesignLayout) {
  const Layout folded = Snapshot();
  // Must start in sorted order: next_permutation returns false after the last ordering, so from
  // this start the loop runs through all six.
  std::vector<std::string> order = {"Button1", "ButtonCan", "ButtonDoc"};
  do {
    SCOPED_TRACE(order[0] + " " + order[1] + " " + order[2]);
    for (const auto& button : order) Click(button.c_str());
    // The three gains add up whatever the order: 189 + 37 + 101 = 327, so the height is 357 + 327
    // = 684 and COMPLEX goes from 325 to 652.
    EXPECT_EQ(Height(), 684);
    EXPECT_EQ(W("COMPLEX")->y(), 652);
    for (const ControlDescription& c : MainFormControls()) {
      // Labels are compared by their corner alone, because their size depends on the text and the
      // font.
      if (c.kind == WidgetKind::kLabel) {
        EXPECT_EQ(W(std::string(c.name).c_str())->pos(), DesignRect(c.name).topLeft()) << c.name;
      } else {
        EXPECT_EQ(W(std::string(c.name).c_str())->geometry(), DesignRect(c.name)) << c.name;
      }
    }
    // Folding back in the same order restores the start-up layout.
    for (const auto& button : order) Click(button.c_str());
    EXPECT_EQ(Snapshot(), folded);
  } while (std::next_permutation(order.begin(), order.end()));
}

// A label is as wide as its text needs, wider than the design where the face is wider, so that
// no caption is cut.
TEST_F(LayoutTest, EveryLabelIsWideEnoughForItsWholeText) {
  StartForm();
  for (const ControlDescription& c : MainFormControls()) {
    if (c.kind != WidgetKind::kLabel || c.name == "LabelStatus") continue;
    const auto* label = W<QLabel>(std::string(c.name).c_str());
    // The design width is the lower limit: a label whose text needs less keeps it, one whose text
    // needs more grows to its size hint.
    EXPECT_EQ(label->width(), std::max(c.width, label->sizeHint().width())) << c.name;
  }
}

TEST_F(LayoutTest, UpDownsStepWithinOneToHundredAndTypingIsLimitedNotRangeTested) {
  struct Case {
    const char* edit;
    const char* upDown;
    int maxLength;
  };
  for (const Case& c : {Case{"OFBATCH", "UpDown2", 2}, Case{"OFLINES", "UpDown3", 6}}) {
    SCOPED_TRACE(c.edit);
    auto* edit = W<QLineEdit>(c.edit);
    auto arrows = W(c.upDown)->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // The arrows are told apart by their type, so the test does not depend on the order in which
    // the children are found.
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];

    // The first step reaches 100 and the second is held there. Stepping gets to three digits even
    // in OFBATCH, where typing stops at two.
    edit->setText("99");
    up->click();
    up->click();
    EXPECT_EQ(edit->text(), "100");
    edit->setText("1");
    down->click();
    EXPECT_EQ(edit->text(), "1");
    edit->setText("0");  // typed out of range: kept as typed, brought into range by a step
    EXPECT_EQ(edit->text(), "0");
    up->click();
    // The 0 is first raised to the lower limit 1 and then stepped, which gives 2 and not 1.
    EXPECT_EQ(edit->text(), "2");
    edit->setText("x");  // not a number: the step goes from the last position
    up->click();
    // The last position is the 2 left by the step before, so one step up gives 3.
    EXPECT_EQ(edit->text(), "3");
  }
  // Typing stops at the limit; the number typed is not range-tested.
  struct Limit {
    const char* edit;
    const char* typed;
  };
  for (const Limit& c :
       {Limit{"OFBATCH", "99"}, Limit{"OFLINES", "999999"}, Limit{"OFDOCS", "999999"}}) {
    auto* edit = W<QLineEdit>(c.edit);
    // Emptied first, since text already there would use up part of the length limit.
    edit->clear();
    // Eight digits are more than any of the fields takes, so the length of what remains is the
    // limit itself: two for OFBATCH, six for the others.
    QTest::keyClicks(edit, "99999999");
    EXPECT_EQ(edit->text(), c.typed) << c.edit;
  }
}

// This walks Qt's own focus chain instead of pressing Tab, so it also meets what Tab would pass
// over: controls in folded boxes, the disabled Stop and the unselected radio buttons.
TEST_F(LayoutTest, TabOrderFollowsTheDesignBoxByBox) {
  const std::vector<std::string> expected = {
      "OUT_ASCII",   "OUT_WINPRINT",  "OUTPRINTER", "OUT_VIRTUAL",  "OUT_DOSPORT", "ButtonFind",
      "BitBtn1",     "OUT_SAP",       "DOCENUM1",   "DOCENUM2",     "DOCENUM3",    "OFDOCS",
      "SPECIFIC",    "OFBATCH",       "INTERVAL",   "DOCAUTORESET", "OFLINES",     "NEGATIVEDOC",
      "ESLOCATION",  "SEPARAT",       "ORGANOSIS",  "FUELTYPE",     "CIVILCARD",   "ESEAUTORESET",
      "DOCDATE_Box", "DOCDATE_Field", "CURRENCY",   "FUELLIC",      "ISSUERVATNR", "PARAKRATISI",
      "RELDOCTYPE",  "EMAIL",         "CUSTOMER",   "COPIES",       "COPYDETECT",  "COMPLEX",
      "ButtonRuns",  "ButtonCreate",  "ButtonStop", "ButtonHelp",   "ButtonAbout", "Button1",
      "ButtonCan",   "ButtonDoc"};
  std::vector<std::string> chain;
  QWidget* w = W("OUT_ASCII");
  // The chain is a ring, so the walk ends on coming back to OUT_ASCII; the test stands at the end
  // of the loop because the start is that same widget. The limit of 100 names stops a walk that
  // keeps finding names without getting back.
  do {
    const std::string name = w->objectName().toStdString();
    // Leaves out what is no stop of the design: unnamed widgets, Qt's internal parts, whose names
    // begin with qt_, and widgets that take no focus.
    if (!name.empty() && !name.starts_with("qt_") && w->focusPolicy() != Qt::NoFocus)
      chain.push_back(name);
    w = w->nextInFocusChain();
  } while (w != W("OUT_ASCII") && chain.size() < 100);
  EXPECT_EQ(chain, expected);
}

TEST_F(LayoutTest, FontAndHintsFollowTheDesign) {
  // The size is set in pixels, not points, so that the text keeps its proportion to the fixed
  // pixel layout on any screen resolution.
  EXPECT_EQ(form_->font().pixelSize(), 11);
  EXPECT_TRUE(W("ButtonFind")->font().bold());
  EXPECT_FALSE(W("ButtonCreate")->font().bold());
  EXPECT_EQ(QFontInfo(W("OFLINES")->font()).family(), "Liberation Sans");
  // The dialogs keep the desktop's face: the form's is the application's only while it is built.
  EXPECT_EQ(QApplication::font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));

  const std::map<QString, QString> hints = {
      {"OUT_WINPRINT", "Windows GDI printer"},
      {"OUT_VIRTUAL", "Corvanta virtual printer record"},
      {"DOCENUM1", "All document types, in sequence"},
      {"DOCENUM2", "Random type of document, specify how many to print"},
      {"DOCENUM3", "Specific type of document (print 1)"},
      {"OFBATCH", "Batch of documents to send (if more then one)"},
      {"INTERVAL", "Interval between multiple documents sent"},
      {"DOCAUTORESET", "Reset document counter (how many to print)"},
      {"OFLINES", "Lines of items in document"},
      {"RELDOCTYPE", "Relative doument number  will be filled automaticaly"},
      {"COPIES", "Add a '#copy#' wording in document"}};
  // Collected from all widgets of the window, so a hint too many fails the comparison just as a
  // missing or changed one does. A hint on an unnamed widget would appear under the empty name and
  // fail too.
  std::map<QString, QString> shown;
  for (QWidget* w : form_->findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) shown[w->objectName()] = w->toolTip();
  EXPECT_EQ(shown, hints);
}

}  // namespace
}  // namespace halyard::test
