// Start-up and shut-down of the window: the single-instance guard and its question, the first
// showing, and the standard error report of the application.

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include "app/halyard_application.h"
#include "platform/guard/instance_guard.h"
#include "form/form_settings.h"
#include "form_fixture.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

class StartupTest : public FormTest {};

// The guard taken here plays the first copy and lives to the end of the test, so both forms built
// below meet it: the cancelled one and the one answered with OK.
TEST_F(StartupTest, ASecondCopyIsAskedAndCancelEndsItBeforeAnyWorkOfTheForm) {
  const auto first = InstanceGuard::Acquire(kInstanceName);
  ASSERT_EQ(first->GetState(), InstanceGuard::State::kFirst);

  // The answer is queued before the form exists, because the question comes up while the form is
  // being constructed.
  dialogs_.AnswerConfirm(false);
  form_ = std::make_unique<TForm5>(Services());
  ASSERT_EQ(dialogs_.Requests().size(), 1u);
  EXPECT_EQ(dialogs_.Requests()[0].kind, Kind::kConfirm);
  EXPECT_EQ(dialogs_.Requests()[0].caption, kApplicationTitle);
  EXPECT_EQ(dialogs_.Requests()[0].text, kAlreadyRunningQuestion);
  EXPECT_TRUE(form_->TerminateRequested());
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), "");  // nothing restored
  EXPECT_EQ(Height(), 687);                         // nothing folded
  form_.reset();

  dialogs_.Clear();
  dialogs_.AnswerConfirm(true);  // OK: both copies run
  StartForm();
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kConfirm).size(), 1u);
  EXPECT_FALSE(form_->TerminateRequested());
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), "/tmp/2");
  EXPECT_EQ(Height(), 357);
}

TEST_F(StartupTest, OnceEveryCopyHasEndedTheNextStartIsNotAsked) {
  StartForm();
  // The old form must be gone before the next one is built, or its presence would make the second
  // start ask.
  form_.reset();  // FormDestroy lets the presence go
  StartForm();
  EXPECT_TRUE(dialogs_.RequestsOf(Kind::kConfirm).empty());
  EXPECT_FALSE(form_->TerminateRequested());
}

TEST_F(StartupTest, AGuardThatCannotBeMadeIsReportedWithItsErrorAndEndsTheStart) {
  // The presence's place is taken by a folder, which cannot be opened as the guard's file.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(InstancePresencePath(kInstanceName))));
  form_ = std::make_unique<TForm5>(Services());
  EXPECT_TRUE(form_->TerminateRequested());
  ASSERT_EQ(dialogs_.Messages().size(), 1);
  EXPECT_TRUE(dialogs_.Messages()[0].startsWith(QStringLiteral("CreateMutex failure, error ")))
      << dialogs_.Messages()[0].toStdString();
  // The expected opening text is 27 characters long, so mid(27) is the error number. toUInt gives
  // 0 for text that is not a number, so a missing code fails here as well as a code of 0.
  EXPECT_GT(dialogs_.Messages()[0].mid(27).toUInt(), 0u);
  EXPECT_EQ(dialogs_.Requests()[0].icon, Dialogs::Icon::kError);
  EXPECT_EQ(Height(), 687);
}

TEST_F(StartupTest, ShowingTheFormUnticksTheDocumentDateOnce) {
  form_ = std::make_unique<TForm5>(Services());
  // Ticked after construction, so it is the showing that unticks it; the second tick must then
  // outlast hiding and showing again.
  form_->SetChecked(Control::DOCDATE, true);
  form_->show();
  EXPECT_FALSE(form_->Checked(Control::DOCDATE));
  form_->SetChecked(Control::DOCDATE, true);
  form_->hide();
  form_->show();
  EXPECT_TRUE(form_->Checked(Control::DOCDATE));
}

TEST_F(StartupTest, ARememberedValueThatCannotBeReadIsReportedAndTheStartGoesOn) {
  settings_->OpenForWriting(kRegistryKeyPath)->WriteInteger("AsciiFolder1", 5);
  StartForm();
  const auto reported = dialogs_.RequestsOf(Kind::kMessage);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].icon, Dialogs::Icon::kError);
  EXPECT_FALSE(form_->TerminateRequested());
  // The folded height and today's date show that the start carried on past the unreadable value.
  EXPECT_EQ(Height(), 357);
  EXPECT_EQ(form_->Date(Control::DOCDATE), (CalendarDate{kToday.year, kToday.month, kToday.day}));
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

}  // namespace
}  // namespace halyard::test
