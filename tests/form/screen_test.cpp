// The window on small screens: it moves, never resizes, to stay inside the available area of
// its screen. The offscreen platform gives two screens (screens.json): a 1366 x 768 laptop and
// 1280 x 1024 at a scale factor of 2, which is 640 x 512 to the window.

#include <QGuiApplication>
#include <QScreen>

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

TEST_F(ScreenTest, OnAScreenSmallerThanTheWindowItsTopLeftCornerStaysInView) {
  const QRect area = Named("scaled")->availableGeometry();
  ASSERT_EQ(area.size(), QSize(640, 512));
  form_ = MakeForm();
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
