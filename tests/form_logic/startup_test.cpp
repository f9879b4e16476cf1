// Start-up and shut-down of the form: the single-instance guard and its question, what the
// start restores and folds, and the first showing.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "form/application_title.h"
#include "form/form_settings.h"
#include "generation/channel_defaults.h"
#include "platform/guard/instance_guard.h"
#include "form_logic/form_logic_fixture.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

class StartupTest : public FormLogicTest {};

TEST_F(StartupTest, ASecondCopyIsAskedAndCancelEndsItBeforeAnyWorkOfTheForm) {
  const auto first = InstanceGuard::Acquire(kInstanceName);
  ASSERT_EQ(first->GetState(), InstanceGuard::State::kFirst);

  dialogs_.AnswerConfirm(false);
  Build();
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
  Start();
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kConfirm).size(), 1u);
  EXPECT_FALSE(form_->TerminateRequested());
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), channel_defaults::kFolder);
  EXPECT_EQ(Height(), 357);
}

TEST_F(StartupTest, OnceEveryCopyHasEndedTheNextStartIsNotAsked) {
  Start();
  form_.reset();  // FormDestroy lets the presence go
  Start();
  EXPECT_TRUE(dialogs_.RequestsOf(Kind::kConfirm).empty());
  EXPECT_FALSE(form_->TerminateRequested());
}

#ifndef _WIN32
TEST_F(StartupTest, AGuardThatCannotBeMadeIsReportedWithItsErrorAndEndsTheStart) {
  // The presence's place is taken by a folder, which cannot be opened as the guard's file.
  const Result<std::string> presence = InstancePresencePath(kInstanceName);
  ASSERT_TRUE(presence.Ok()) << presence.Message();
  std::filesystem::create_directories(*presence);
  Build();
  EXPECT_TRUE(form_->TerminateRequested());
  // The code, then the file and the system's reason on a line of their own.
  EXPECT_EQ(face_.Messages(),
            std::vector<std::string>{"CreateMutex failure, error " + std::to_string(EISDIR) + "\n" +
                                     *presence + ": " + std::strerror(EISDIR)});
  EXPECT_EQ(Height(), 687);
}
#endif

TEST_F(StartupTest, TheStartFoldsTheBoxesDatesTodayAndShowingUnticksTheDateOnce) {
  Build();
  EXPECT_EQ(Height(), 357);
  EXPECT_EQ(form_->Date(Control::DOCDATE), (CalendarDate{kToday.year, kToday.month, kToday.day}));
  EXPECT_EQ(window_.Focused(), "OUT_ASCII");
  form_->SetChecked(Control::DOCDATE, true);
  form_->WindowShown();
  EXPECT_FALSE(form_->Checked(Control::DOCDATE));
  form_->SetChecked(Control::DOCDATE, true);
  form_->WindowShown();  // shown again, after a minimize
  EXPECT_TRUE(form_->Checked(Control::DOCDATE));
}

TEST_F(StartupTest, ARememberedValueThatCannotBeReadIsReportedAndTheStartGoesOn) {
  settings_.OpenForWriting(kRegistryKeyPath)->WriteInteger("AsciiFolder1", 5);
  Start();
  const auto reported = dialogs_.RequestsOf(Kind::kMessage);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].icon, Dialogs::Icon::kError);
  EXPECT_EQ(reported[0].caption, kApplicationTitle);
  EXPECT_FALSE(form_->TerminateRequested());
  EXPECT_EQ(Height(), 357);
}

}  // namespace
}  // namespace halyard::test
