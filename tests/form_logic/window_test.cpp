// What the form does to its window: the three boxes folding and what moves with them, the tab
// chain over what the tester can reach, the window kept inside its screen's work area, and
// Create, Stop and the label "Lines" handing the focus over around a run.

#include <map>

#include "form/form_description.h"
#include "form/screen_fit.h"
#include "form_logic/form_logic_fixture.h"

namespace halyard::test {
namespace {

using Chain = std::vector<std::string>;

// Every stop the tester meets from `from` once round, forward or backward, `from` first.
Chain Round(const TForm5& form, bool forward, const std::string& from = "OUT_ASCII") {
  Chain stops{from};
  for (std::string at = form.NextTabStop(from, forward); at != from && stops.size() < 100;
       at = form.NextTabStop(at, forward))
    stops.push_back(at);
  return stops;
}

Chain Joined(std::initializer_list<Chain> parts) {
  Chain all;
  for (const Chain& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Of each group of radio buttons only the selected one is a stop ("Ascii file", "Random").
const Chain kUpperBoxes = {"OUT_ASCII", "OUTPRINTER",   "ButtonFind", "BitBtn1",
                           "DOCENUM2",  "OFDOCS",       "SPECIFIC",   "OFBATCH",
                           "INTERVAL",  "DOCAUTORESET", "OFLINES",    "NEGATIVEDOC"};
const Chain kEsend = {"ESLOCATION", "SEPARAT",      "ORGANOSIS",  "FUELTYPE",
                      "CIVILCARD",  "ESEAUTORESET", "DOCDATE",    "CURRENCY",
                      "FUELLIC",    "ISSUERVATNR",  "PARAKRATISI"};
const Chain kCancel = {"RELDOCTYPE"};
const Chain kDocument = {"EMAIL", "CUSTOMER", "COPIES", "COPYDETECT"};
// Stop is no stop while it is disabled.
const Chain kBottom = {"COMPLEX",     "ButtonRuns", "ButtonCreate", "ButtonHelp",
                       "ButtonAbout", "Button1",    "ButtonCan",    "ButtonDoc"};

class WindowTest : public FormLogicTest {
 protected:
  void SetUp() override { Start(); }
  int Top(const char* control) const { return window_.Geometry(control).top; }
};

TEST_F(WindowTest, EachBoxFoldsToItsCaptionLineAndWhatIsBelowMovesWithIt) {
  EXPECT_EQ(window_.Geometry("Panel1").height, 20);
  EXPECT_EQ(window_.Geometry("GroupBoxCan").height, 20);
  EXPECT_EQ(window_.Geometry("GroupBoxDoc").height, 20);
  EXPECT_EQ(Height(), 357);
  const std::map<std::string, int> folded = {{"GroupBoxCan", Top("GroupBoxCan")},
                                             {"GroupBoxDoc", Top("GroupBoxDoc")},
                                             {"COMPLEX", Top("COMPLEX")},
                                             {"ButtonHelp", Top("ButtonHelp")}};
  EXPECT_EQ(folded.at("COMPLEX") + 17 + 15, 357);  // the client area ends 15 below "Complex"

  struct Case {
    const char* button;
    int height;                      // the client height with only this box unfolded
    std::vector<const char*> moved;  // what moves down with it
  };
  for (const Case& c :
       {Case{"Button1", 546, {"GroupBoxCan", "GroupBoxDoc", "COMPLEX", "ButtonHelp"}},
        Case{"ButtonCan", 394, {"GroupBoxDoc", "COMPLEX", "ButtonHelp"}},
        Case{"ButtonDoc", 458, {"COMPLEX", "ButtonHelp"}}}) {
    SCOPED_TRACE(c.button);
    Click(c.button);
    EXPECT_EQ(Height(), c.height);
    for (const char* name : c.moved) EXPECT_EQ(Top(name), folded.at(name) + c.height - 357) << name;
    Click(c.button);
    EXPECT_EQ(Height(), 357);
    for (const auto& [name, top] : folded) EXPECT_EQ(Top(name.c_str()), top) << name;
  }

  // All unfolded, in any order: the design's places, 3 pixels short of its client height.
  for (const char* button : {"ButtonDoc", "Button1", "ButtonCan"}) Click(button);
  EXPECT_EQ(Height(), 684);
  for (const ControlDescription& c : MainFormControls())
    EXPECT_EQ(window_.Geometry(c.name), (Rect{c.left, c.top, c.width, c.height})) << c.name;
}

TEST_F(WindowTest, TabFollowsTheDesignAndPassesOverWhatCannotBeReached) {
  const Chain folded = Joined({kUpperBoxes, kBottom});
  EXPECT_EQ(Round(*form_, true), folded);
  Chain backward(folded.rbegin(), folded.rend());
  backward.insert(backward.begin(), folded.front());
  backward.pop_back();
  EXPECT_EQ(Round(*form_, false), backward);
  EXPECT_EQ(form_->NextTabStop("", true), "OUT_ASCII");  // from outside the chain
  EXPECT_EQ(form_->NextTabStop("Label12", false), "ButtonDoc");

  for (const char* button : {"Button1", "ButtonCan", "ButtonDoc"}) Click(button);
  EXPECT_EQ(Round(*form_, true), Joined({kUpperBoxes, kEsend, kCancel, kDocument, kBottom}));

  // Folded again, a box's controls are out; a disabled control and a radio button not selected
  // are passed over. The group's stop is its selected button, at that button's own place in the
  // design: "DOS port" comes after the target field.
  Click("Button1");
  Click("OUT_DOSPORT");
  form_->SetChecked(Control::DOCENUM3, true);  // a selection made by the program
  Chain expected = Joined({kUpperBoxes, kCancel, kDocument, kBottom});
  expected.erase(expected.begin(), expected.begin() + 3);  // "Ascii file", the field, ButtonFind
  expected[1] = "DOCENUM3";
  expected.insert(expected.end(), {"OUTPRINTER", "OUT_DOSPORT"});
  EXPECT_EQ(Round(*form_, true, "BitBtn1"), expected);
}

TEST_F(WindowTest, TheWindowMovesNeverResizesToStayInsideTheWorkArea) {
  // A frame of 4 pixels round the client area and a 23-pixel caption.
  form_.reset();
  window_ = MemoryWindow({0, 0, 1366, 768}, {4, 27, 4, 4});
  Start();
  EXPECT_EQ(window_.Frame(), (Rect{267, 119, 636, 388}));  // opens at its design place

  Click("Button1");
  Click("ButtonCan");
  EXPECT_EQ(window_.Frame().top, 119);  // still inside
  Click("ButtonDoc");
  EXPECT_EQ(window_.Frame(), (Rect{267, 768 - 715, 636, 715}));  // moved up, its size the same
  Click("ButtonDoc");
  EXPECT_EQ(window_.Frame().top, 53);  // folding leaves it where it is

  // In from the right and bottom edges only as far as needed; on an area smaller than the
  // window its top-left corner stays in view.
  struct Case {
    Rect frame, area, fitted;
  };
  for (const Case& c :
       {Case{{1267, 169, 636, 388}, {1000, 50, 640, 512}, {1004, 169, 636, 388}},
        Case{{267, 119, 636, 388}, {0, 0, 600, 300}, {0, 0, 636, 388}},
        Case{{-1000, 900, 636, 388}, {-1280, 0, 1280, 1024}, {-1000, 636, 636, 388}},
        Case{{-50, -20, 636, 388}, {0, 0, 1366, 768}, {0, 0, 636, 388}}}) {
    EXPECT_EQ(FittedFrame(c.frame, c.area), c.fitted) << c.frame.left << "," << c.frame.top;
  }
}

TEST_F(WindowTest, DuringARunCreateAndTheLinesLabelAreOffAndTheFocusGoesToStopAndBack) {
  const std::string out = Folder("out");
  form_->SetText(Control::OUTPRINTER, out);
  form_->SetText(Control::OFDOCS, "50");
  window_.Focus("ButtonCreate");
  int turns = 0;
  face_.OnPendingEvents([&] {
    if (++turns != 1) return;
    EXPECT_TRUE(form_->Running());
    EXPECT_EQ(window_.Focused(), "ButtonStop");
    EXPECT_FALSE(form_->Enabled(Control::ButtonCreate));
    EXPECT_FALSE(form_->Enabled(Control::Label12));
    EXPECT_TRUE(form_->Enabled(Control::ButtonStop));
    Click("Label12");  // refused, and nothing to say
    Click("Button1");  // the window is served between batches
    Click("ButtonStop");
  });
  Click("ButtonCreate");
  EXPECT_EQ(FileNamesIn(OnDisk(out)), std::vector<std::string>{"1.txt"}) << Said();
  EXPECT_TRUE(form_->Enabled(Control::ButtonCreate));
  EXPECT_TRUE(form_->Enabled(Control::Label12));
  EXPECT_FALSE(form_->Enabled(Control::ButtonStop));
  EXPECT_EQ(window_.Focused(), "ButtonCreate");
  EXPECT_EQ(Height(), 546);
  EXPECT_TRUE(dialogs_.Messages().empty()) << Said();

  // Closing the window during a run stops it after the batch under way.
  turns = 0;
  face_.OnPendingEvents([&] {
    if (++turns == 1) form_->WindowClosing();
  });
  Click("Label12");
  EXPECT_EQ(FileNamesIn(OnDisk(out)), (std::vector<std::string>{"1.txt", "2.txt"}));
  form_->WindowClosing();  // with no run under way it is nothing for the form
}

}  // namespace
}  // namespace halyard::test
