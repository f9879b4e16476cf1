// What the form does for small screens, for assistive tools and for the next start: the form
// scrolls within a window kept inside the screen, every field is named by its label and the
// folds by their box and its state, and the window's place and open boxes come back where they
// fit.

#include <utility>

#include "form/accessible_text.h"
#include "form/form_description.h"
#include "form/form_settings.h"
#include "form/screen_fit.h"
#include "form_logic/form_logic_fixture.h"

namespace halyard::test {
namespace {

constexpr FrameMargins kFrame{4, 27, 4, 4};  // a 4-pixel frame with a 23-pixel caption above
constexpr int kBar = MemoryWindow::kScrollBarBreadth;
const char* const kFolds[] = {"Button1", "ButtonCan", "ButtonDoc"};

class ScreenLayoutTest : public FormLogicTest {
 protected:
  // A fresh start of the window on a screen with that work area (and another screen beside).
  void StartOn(const Rect& area, const Rect& other = {}) {
    form_.reset();
    window_ = MemoryWindow(area, kFrame);
    window_.AddScreen(other);
    Start();
  }
  void UnfoldAll() {
    for (const char* fold : kFolds) Click(fold);
  }
  static bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
  }
};

TEST_F(ScreenLayoutTest, WhereTheScreenHasNoRoomTheFormScrollsInsideAWindowThatFits) {
  struct Case {
    const char* screen;
    Rect area;  // the screen without its panel, in the window's pixels
    Rect view;  // what the window shows of the unfolded form, its scroll bars included
  };
  for (const Case& c : {
           // The form whole, as designed: no bar.
           Case{"1366 x 768", {0, 0, 1366, 728}, {0, 0, 628, 684}},
           // Too low: a bar beside the form, the window wider by it.
           Case{"1280 x 720", {0, 0, 1280, 680}, {0, 0, 628 + kBar, 680 - 31}},
           Case{"1920 x 1080 at scale 2", {0, 0, 960, 520}, {0, 0, 628 + kBar, 520 - 31}},
           // Too narrow for the bar as well: one below it too.
           Case{"1280 x 1024 at scale 2", {0, 0, 640, 492}, {0, 0, 640 - 8, 492 - 31}},
       }) {
    SCOPED_TRACE(c.screen);
    StartOn(c.area);
    const Rect folded = window_.View();
    EXPECT_EQ(folded, window_.ClientArea());  // folded, every one of them holds the form
    UnfoldAll();
    EXPECT_EQ(window_.ClientArea(), (Rect{0, 0, 628, 684}));  // the form stays as designed
    EXPECT_EQ(window_.View(), c.view);
    EXPECT_TRUE(Inside(window_.Frame(), c.area));
    for (const char* fold : kFolds) Click(fold);
    EXPECT_EQ(window_.View(), folded);  // folded again, the bars go
  }

  // The bars: one makes the other needed where the room is tight.
  struct Fit {
    int width, height;  // the room inside the frame
    Rect view;
  };
  for (const Fit& f :
       {Fit{628, 684, {0, 0, 628, 684}}, Fit{628 + kBar - 1, 600, {0, 0, 628 + kBar - 1, 600}},
        Fit{700, 684 + kBar - 1, {0, 0, 628, 684}},
        Fit{600, 684 + kBar - 1, {0, 0, 600, 684 + kBar - 1}},
        Fit{2000, 100, {0, 0, 628 + kBar, 100}}, Fit{-5, -5, {0, 0, 0, 0}}}) {
    EXPECT_EQ(FittedView({0, 0, 628, 684}, f.width, f.height, kBar), f.view)
        << f.width << " x " << f.height;
  }
}

TEST_F(ScreenLayoutTest, FieldsAreNamedByTheirLabelsAndFoldsByTheirBoxAndState) {
  Start();
  for (const auto& [control, name] : {std::pair{"OFDOCS", "Count"},
                                      {"OFBATCH", "Batch"},
                                      {"OFLINES", "Lines"},
                                      {"INTERVAL", "Interval (msec)"},
                                      {"SEPARAT", "Separator"},
                                      {"COPYDETECT", "Copy detect keyword"},
                                      {"BitBtn1", "Open the folder"}})
    EXPECT_EQ(window_.Accessible(control).name, name) << control;
  // Every field of the design has a name of its own.
  for (const ControlDescription& c : MainFormControls()) {
    const bool field = c.kind == WidgetKind::kEdit || c.kind == WidgetKind::kDropDown ||
                       c.kind == WidgetKind::kDropDownList || c.kind == WidgetKind::kDatePicker ||
                       c.kind == WidgetKind::kUpDown || c.kind == WidgetKind::kBitmapButton;
    if (field) {
      EXPECT_FALSE(window_.Accessible(c.name).name.empty()) << c.name;
    }
  }

  struct Fold {
    const char* button;
    const char* box;
    const char* caption;
  };
  for (const Fold& f :
       {Fold{"Button1", "Panel1", "ESEND"}, Fold{"ButtonCan", "GroupBoxCan", "CANCELATION"},
        Fold{"ButtonDoc", "GroupBoxDoc", "Document"}}) {
    SCOPED_TRACE(f.button);
    EXPECT_EQ(window_.Accessible(f.button).name, std::string("Unfold ") + f.caption);
    EXPECT_EQ(window_.Accessible(f.button).description,
              std::string("The box ") + f.caption + " is folded");
    EXPECT_FALSE(window_.ContentsShown(f.box));
    Click(f.button);
    EXPECT_EQ(window_.Accessible(f.button).name, std::string("Fold ") + f.caption);
    EXPECT_EQ(window_.Accessible(f.button).description,
              std::string("The box ") + f.caption + " is open");
    EXPECT_TRUE(window_.ContentsShown(f.box));
    Click(f.button);
    EXPECT_FALSE(window_.ContentsShown(f.box));
  }
  EXPECT_TRUE(window_.ContentsShown("GroupBox1"));  // the upper boxes never fold
}

TEST_F(ScreenLayoutTest, ThePlaceAndTheOpenBoxesComeBackWhereTheyFit) {
  const Rect laptop{0, 0, 1366, 728}, beside{1366, 0, 1920, 1040};
  StartOn(laptop, beside);
  Click("Button1");
  Click("ButtonDoc");
  window_.MoveFrame(1500, 100);  // dragged to the screen beside
  form_->WindowClosing();

  StartOn(laptop, beside);
  EXPECT_EQ(window_.Geometry("Panel1").height, 209);
  EXPECT_EQ(window_.Geometry("GroupBoxCan").height, 20);
  EXPECT_EQ(window_.Geometry("GroupBoxDoc").height, 121);
  EXPECT_EQ(window_.Frame().left, 1500);
  EXPECT_EQ(window_.Frame().top, 100);
  EXPECT_TRUE(window_.ContentsShown("Panel1"));
  EXPECT_EQ(window_.Accessible("Button1").name, "Fold ESEND");

  // That screen gone: the design's place. On a low screen, a box comes back open only while the
  // whole window still fits: ESEND does, Document would not.
  StartOn({0, 0, 1280, 600});
  EXPECT_EQ(window_.Frame().left, 267);
  EXPECT_EQ(window_.Geometry("Panel1").height, 209);
  EXPECT_EQ(window_.Geometry("GroupBoxDoc").height, 20);
  EXPECT_EQ(window_.View(), window_.ClientArea());

  // A place that would put the frame past the screen's edge is not taken either.
  window_.MoveFrame(1000, 50);
  form_->WindowClosing();
  StartOn(laptop);
  EXPECT_EQ(window_.Frame().left, 267);
  EXPECT_EQ(window_.Frame().top, 119);
  EXPECT_EQ(window_.Geometry("Panel1").height, 209);

  // Values written by hand as something else are passed over, and the start says nothing.
  form_.reset();
  {
    const auto key = settings_.OpenForWriting(kRegistryKeyPath);
    key->WriteString(kWindowLeftValue, "left");
    key->WriteInteger(kOpenBoxesValue, 7);
  }
  StartOn(laptop);
  EXPECT_EQ(window_.Frame().left, 267);
  EXPECT_EQ(window_.Geometry("Panel1").height, 20);
  EXPECT_TRUE(dialogs_.Messages().empty()) << Said();
}

}  // namespace
}  // namespace halyard::test
