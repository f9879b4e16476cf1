// The window on small screens: it moves to stay inside the available area of its screen, and
// where the screen has no room for the whole form, it shows what fits and the form scrolls
// within it. The offscreen platform gives five screens (screens.json): a 1366 x 768 laptop,
// 1280 x 1024 and 1920 x 1080 at a scale factor of 2 (640 x 512 and 960 x 540 to the window),
// 1280 x 720, and the laptop at 1.25 (1093 x 614).

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "form/form_description.h"

#include "form_fixture.h"

namespace halyard::test {
namespace {

class ScreenTest : public FormTest {
 protected:
  static QScreen* Named(const char* name) {
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->name() == QLatin1String(name)) return screen;
    ADD_FAILURE() << "no screen " << name;
    return QGuiApplication::primaryScreen();
  }
  QRect Frame() const { return form_->frameGeometry(); }
};

TEST_F(ScreenTest, OnTheLaptopUnfoldingMovesTheWindowUpAndItOpensAtItsDesignPlace) {
  StartForm();
  const QRect area = Named("laptop")->availableGeometry();
  ASSERT_EQ(form_->screen(), Named("laptop"));
  EXPECT_EQ(form_->pos(), QPoint(267, 119));

  Click("Button1");
  Click("ButtonCan");
  EXPECT_EQ(Frame().topLeft(), QPoint(267, 119));  // still inside
  Click("ButtonDoc");
  EXPECT_EQ(Height(), 684);  // moved, not resized
  EXPECT_EQ(Frame().bottom(), area.bottom());
  EXPECT_EQ(Frame().left(), 267);
  const QPoint moved = Frame().topLeft();

  Click("ButtonDoc");  // folding leaves it where it is
  EXPECT_EQ(Frame().topLeft(), moved);
}

TEST_F(ScreenTest, WhereTheFormFitsNoScrollBarShowsAndTheWindowIsTheForm) {
  StartForm();
  for (const char* button : {"Button1", "ButtonCan", "ButtonDoc"}) Click(button);
  QCoreApplication::processEvents();
  const auto* scroll = W<QScrollArea>("FormScroll");
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_EQ(form_->size(), QSize(628, 684));
  EXPECT_EQ(W("ButtonAbout")->mapTo(form_.get(), QPoint(0, 0)), QPoint(536, 648));
}

// Every control of the design that takes the focus can be reached and seen: the focus scrolls
// it into the window, which stays inside the screen.
TEST_F(ScreenTest, OnSmallAndScaledScreensTheUnfoldedFormScrollsWithinTheWindow) {
  for (const char* name : {"small", "hd-scaled", "scaled", "laptop-scaled"}) {
    SCOPED_TRACE(name);
    const QRect area = Named(name)->availableGeometry();
    form_ = MakeForm();
    form_->move(area.left() + 267, area.top() + 119);  // the window opens on that screen
    form_->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(form_->screen(), Named(name));
    for (const char* button : {"Button1", "ButtonCan", "ButtonDoc"}) Click(button);
    QCoreApplication::processEvents();

    EXPECT_TRUE(area.contains(Frame()));
    const auto* scroll = W<QScrollArea>("FormScroll");
    // This platform's frame is thin and its screens have no panel: 1280 x 720 holds the form.
    const int frameHeight = Frame().height() - form_->height();
    EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), area.height() < 684 + frameHeight);
    EXPECT_EQ(W("FormCanvas")->size(), QSize(628, 684));  // the form itself is as designed
    // Nothing of the form is under the bar: the window is wider by it where there is room.
    if (area.width() >= 700) {
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    }

    for (const ControlDescription& c : MainFormControls()) {
      QWidget* w = W(std::string(c.name).c_str());
      if (c.tab < 0 || w->focusPolicy() == Qt::NoFocus || c.kind == WidgetKind::kGroupBox ||
          !w->isEnabled())
        continue;
      w->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
      EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << c.name;
    }
    // Folded again, the whole form fits and the bar goes.
    for (const char* button : {"Button1", "ButtonCan", "ButtonDoc"}) Click(button);
    QCoreApplication::processEvents();
    if (area.height() >= 420) {
      EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    }
    form_.reset();
  }
}

}  // namespace
}  // namespace halyard::test
