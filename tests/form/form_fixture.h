#pragma once
// The main form under the offscreen platform, on a fresh account of its own (a temporary
// configuration and runtime folder), with a pinned clock and seed and dialogs that answer.

#include <memory>
#include <string>
#include <vector>

#include <ostream>

#include <QRect>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/environment.h"
#include "common/scratch_folder.h"
#include "form/qt/qt_main_window.h"
#include "platform/dialogs/answering_dialogs.h"
#include "platform/library/spooler_loader.h"
#include "platform/settings/settings_store.h"
#include "support/clock.h"
#include "support/random.h"

// Readable failures for Qt values.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace halyard::test {

// The answering dialogs behind the application's own error report.
AnsweringDialogs& ApplicationDialogs();

inline constexpr LocalTime kToday{2026, 12, 18, 9, 30, 0};
inline constexpr std::uint64_t kSeed = 42;

class FormTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the form (FormCreate included) and shows it.
  void StartForm();
  // Builds the form (FormCreate included) without showing it.
  std::unique_ptr<QtMainWindow> MakeForm();
  FormServices Services();

  template <typename T = QWidget>
  T* W(const char* name) const {
    T* widget = form_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Click(const char* name);
  // The client height of the window.
  int Height() const { return form_->height(); }
  std::string Folder(const char* name) const;  // a folder inside the temporary home, UTF-8
  // The messages shown so far, one after another, for a failure's report.
  std::string Said() const;

  // The account: its configuration and runtime folders inside the home, put back afterwards.
  ScratchFolder home_{"form"};
  ScopedEnv configVariable_{"XDG_CONFIG_HOME", home_ / "config"};
  ScopedEnv runtimeVariable_{"XDG_RUNTIME_DIR", home_.Text()};
  ScopedEnv homeVariable_{"HOME", home_.Text()};
  AnsweringDialogs dialogs_;
  FixedClock clock_{kToday};
  Random random_{kSeed};
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<SpoolerLoader> spooler_ = MakeSpoolerLoader();  // the stand-in, beside the tests
  std::vector<std::string> printers_;
  std::unique_ptr<QtMainWindow> form_;
};

}  // namespace halyard::test
