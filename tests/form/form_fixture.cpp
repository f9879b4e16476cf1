/*
 * Starts one HalyardApplication for the whole test program and gives each test its own window on
 * top of it. SetUp makes the settings store and clears the shared application dialogs, but builds
 * no window: StartForm, or an assignment to form_, must come before Click, which finds its button
 * in form_ by object name.
 */
#include "form_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include "app/halyard_application.h"

namespace halyard::test {
namespace {

class QtEnvironment final : public testing::Environment {
 public:
  void SetUp() override {
    // Static, because Qt keeps using argc and argv for as long as the application object lives.
    static int argc = 1;
    static char name[] = "form_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<HalyardApplication>(argc, argv, ApplicationDialogs());
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<HalyardApplication> app_;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

AnsweringDialogs& ApplicationDialogs() {
  static AnsweringDialogs dialogs;
  return dialogs;
}

void FormTest::SetUp() {
  settings_ = MakeUserSettingsStore();
  ApplicationDialogs().Clear();
}

void FormTest::TearDown() {
  // The window goes while the services it was built with still exist; the event pass then keeps
  // queued events out of the next test.
  form_.reset();
  QCoreApplication::processEvents();
}

FormServices FormTest::Services() {
  // The printer list is read from printers_ at each call, so a test may change it after the window
  // is built.
  return FormServices{.dialogs = dialogs_,
                      .random = random_,
                      .clock = clock_,
                      .settings = *settings_,
                      .spooler = spooler_.get(),
                      .printerNames = [this] { return printers_; },
                      .seed = kSeed};
}

std::unique_ptr<QtMainWindow> FormTest::MakeForm() {
  return std::make_unique<QtMainWindow>(Services(), [this] { return dialogs_.PrintSetup(); });
}

void FormTest::StartForm() {
  form_ = MakeForm();
  form_->show();
  QCoreApplication::processEvents();
}

void FormTest::Click(const char* name) {
  W<QAbstractButton>(name)->click();
}

std::string FormTest::Folder(const char* name) const {
  return home_ / name;
}

std::string FormTest::Said() const {
  std::string said;
  for (const std::string& message : dialogs_.Messages())
    said += (said.empty() ? "" : " | ") + message;
  return said;
}

}  // namespace halyard::test
