// The window's showing reaches the form, and an error escaping any event reaches the
// application's standard error report.

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <string>

#include "app/halyard_application.h"
#include "form/application_title.h"
#include "form/qt/app_icon.h"
#include "form_fixture.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

class StartupTest : public FormTest {};

TEST_F(StartupTest, ShowingTheFormUnticksTheDocumentDateOnce) {
  form_ = MakeForm();
  form_->SetChecked(Control::DOCDATE, true);
  form_->show();
  EXPECT_FALSE(form_->Checked(Control::DOCDATE));
  form_->SetChecked(Control::DOCDATE, true);
  form_->hide();
  form_->show();
  EXPECT_TRUE(form_->Checked(Control::DOCDATE));
}

// An object whose handling of an event fails.
class Failing final : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("the handler failed");
    // An int does not derive from std::exception, so a handler for that type misses it and a catch
    // of everything is needed.
    if (e->type() == QEvent::User + 1) throw 42;
    return QObject::event(e);
  }
};

TEST_F(StartupTest, AnErrorEscapingAnEventIsReportedWithItsMessageAndTheProgramGoesOn) {
  Failing failing;
  QEvent fails(QEvent::User);
  // sendEvent delivers within the call, so the report exists once it returns and the event can
  // live on the stack.
  QCoreApplication::sendEvent(&failing, &fails);
  QEvent failsOddly(static_cast<QEvent::Type>(QEvent::User + 1));
  QCoreApplication::sendEvent(&failing, &failsOddly);
  // These reports go to the application's own dialogs, not to the form's: the single message
  // counted in dialogs_ at the end comes from ButtonAbout.
  const auto reported = ApplicationDialogs().RequestsOf(Kind::kMessage);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].text, "the handler failed");
  EXPECT_EQ(reported[0].caption, kApplicationTitle);
  EXPECT_EQ(reported[0].icon, Dialogs::Icon::kError);
  EXPECT_EQ(reported[1].text, "");  // not an error of the program's own kind

  StartForm();  // and the program goes on
  Click("ButtonAbout");
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kMessage).size(), 1u);
}

// The icon is drawn only when asked for, and then is the same picture, at every size and in every
// mode, as the icon that holds the picture drawn at its seven sizes.
TEST(ApplicationIconTest, AnswersAsTheIconOfItsSevenDrawnSizes) {
  QIcon drawn;
  QList<QSize> sizes;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    drawn.addPixmap(QPixmap::fromImage(ApplicationIconImage(size)));
    sizes.append(QSize(size, size));
  }
  const QIcon icon = ApplicationIcon();
  EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), sizes);
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
    for (const int size : {16, 20, 32, 100, 256, 300}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", size " << size);
      EXPECT_EQ(icon.actualSize(QSize(size, size), mode),
                drawn.actualSize(QSize(size, size), mode));
      EXPECT_EQ(icon.pixmap(size, mode).toImage(), drawn.pixmap(size, mode).toImage());
    }
  }
  QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied);
  QImage expected = painted;
  painted.fill(Qt::white);
  expected.fill(Qt::white);
  {
    QPainter p(&painted);
    icon.paint(&p, QRect(2, 4, 36, 30));
    QPainter q(&expected);
    drawn.paint(&q, QRect(2, 4, 36, 30));
  }
  EXPECT_EQ(painted, expected);
}

}  // namespace
}  // namespace halyard::test
