/*
 * Keeps one Qt application for the whole test program and makes a form for each test. The global
 * environment creates the application before the first test and destroys it after the last. Within
 * a test, SetUp must run before StartForm, because Services dereferences the settings store made
 * there, and TearDown destroys the form and then lets Qt deliver what is still queued.
 */
#include "form_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include "app/halyard_application.h"
#include "form/application_title.h"

namespace halyard::test {
namespace {

class QtEnvironment final : public testing::Environment {
 public:
  void SetUp() override {
    // Qt keeps referring to argc and argv for as long as the application lives, so they are static
    // and not locals of this call.
    static int argc = 1;
    static char name[] = "form_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<HalyardApplication>(argc, argv, ApplicationDialogs());
    SetApplicationTitle(QString::fromLatin1(kApplicationTitle));
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<HalyardApplication> app_;
};

// Registered during static initialisation, before the tests run. googletest takes ownership of the
// environment and deletes it.
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

AnsweringDialogs& ApplicationDialogs() {
  static AnsweringDialogs dialogs;
  return dialogs;
}

void FormTest::SetUp() {
  // The fixture's environment variables are already set by its member initialisers, so the store
  // is made under the temporary home.
  settings_ = MakeUserSettingsStore();
  ApplicationDialogs().Clear();
}

void FormTest::TearDown() {
  form_.reset();
  QCoreApplication::processEvents();
}

FormServices FormTest::Services() {
  // The printers are asked for through a callback, so a test can change `printers_` after the form
  // is built and the next query sees it.
  return FormServices{
      dialogs_, random_, clock_, *settings_, spooler_.get(), [this] { return printers_; }, kSeed};
}

void FormTest::StartForm() {
  form_ = std::make_unique<TForm5>(Services());
  form_->show();
  QCoreApplication::processEvents();
}

void FormTest::Click(const char* name) {
  W<QAbstractButton>(name)->click();
}

std::string FormTest::Folder(const char* name) const {
  return home_ / name;
}

}  // namespace halyard::test
