// The window on small screens: it moves, never resizes, to stay inside the available area of
// its screen. The offscreen platform gives two screens (screens.json): a 1366 x 768 laptop and
// 1280 x 1024 at a scale factor of 2, which is 640 x 512 to the window.

#include <QGuiApplication>
#include <QScreen>

#include "form/screen_fit.h"
#include "form_fixture.h"

namespace halyard::test {
namespace {

TEST(FittedFramePositionTest, MovesTheFrameInByAsLittleAsItTakesTopLeftFirst) {
  const QRect area(0, 0, 1366, 740);  // a panel takes the bottom 28 pixels
  struct Case {
    const char* what;
    QRect frame;
    QRect in;
    QPoint expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"fits", {267, 119, 632, 361}, area, {267, 119}},
           {"below the bottom", {267, 119, 632, 688}, area, {267, 52}},
           {"beyond the right", {900, 10, 632, 361}, area, {734, 10}},
           {"above and left", {-40, -5, 632, 361}, area, {0, 0}},
           {"wider and taller", {267, 119, 700, 800}, {0, 0, 640, 512}, {0, 0}},
           {"on a second screen", {1633, 119, 630, 549}, {1366, 0, 640, 512}, {1376, 0}},
           {"the edge exactly", {734, 379, 632, 361}, area, {734, 379}}}) {
    EXPECT_EQ(FittedFramePosition(c.frame, c.in), c.expected) << c.what;
  }
}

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

TEST_F(ScreenTest, OnAScreenSmallerThanTheWindowItsTopLeftCornerStaysInView) {
  const QRect area = Named("scaled")->availableGeometry();
  ASSERT_EQ(area.size(), QSize(640, 512));
  form_ = std::make_unique<TForm5>(Services());
  form_->move(area.left() + 267, area.top() + 119);  // the window opens on the small screen
  form_->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(form_->screen(), Named("scaled"));
  EXPECT_EQ(Frame().right(), area.right());  // in from the right edge only as far as needed
  EXPECT_EQ(form_->geometry().top(), area.top() + 119);  // not moved up: it fits
  const int left = Frame().left();

  Click("Button1");  // 546 pixels high now: more than the screen
  EXPECT_EQ(form_->size(), QSize(628, 546));
  EXPECT_EQ(Frame().topLeft(), QPoint(left, area.top()));
}

}  // namespace
}  // namespace halyard::test
