#pragma once
// The main form's logic on the memory face: the controls over plain values (MemoryForm), the
// window over the design's places (MemoryWindow), dialogs that answer, a settings file and a
// runtime folder of its own, a pinned clock and seed. No toolkit, no display.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/environment.h"
#include "common/scratch_folder.h"
#include "form/Halyard1.h"
#include "form/memory_window.h"
#include "generation/memory_form.h"
#include "platform/dialogs/answering_dialogs.h"
#include "settings/temp_store.h"
#include "support/clock.h"
#include "support/native_path.h"
#include "support/random.h"

namespace halyard::test {

inline constexpr LocalTime kToday{2026, 12, 18, 9, 30, 0};
inline constexpr std::uint64_t kSeed = 42;

class FormLogicTest : public testing::Test {
 protected:
  void TearDown() override { form_.reset(); }

  // Builds the form (FormCreate included); Start shows it as well, unless the start was refused.
  void Build();
  void Start();
  // What a tester's click does to a control of the design: nothing while it is disabled; a radio
  // button is selected, and its handler runs only when it was not selected before.
  void Click(std::string_view control);
  // The client height of the window.
  int Height() const { return window_.ClientArea().height; }
  // A folder inside the home, named in UTF-8, as the form's text names it (Windows-1253); and
  // as the file system names a text of the form.
  std::string Folder(std::string_view utf8Name) const;
  static std::filesystem::path OnDisk(std::string_view text) { return NativePath(text); }
  // The messages shown so far, one after another, for a failure's report.
  std::string Said() const;

  ScratchFolder home_{"form_logic"};
  // The single-instance guard's presence, on the desktops that keep it in a folder.
  ScopedEnv runtimeVariable_{"XDG_RUNTIME_DIR", home_.Text()};
  TempStore storePlace_;  // the user's settings, in a place of the test's own
  std::unique_ptr<SettingsStore> store_ = MakeTestStore();
  SettingsStore& settings_ = *store_;
  MemoryForm face_;
  MemoryWindow window_;
  AnsweringDialogs dialogs_;
  FixedClock clock_{kToday};
  Random random_{kSeed};
  std::vector<std::string> printers_;
  GdiPrinter* printerChannel_ = nullptr;   // none: no printer channel in this build
  std::function<void(RunsView&)> onRuns_;  // what the Runs view's dialog does with it
  std::unique_ptr<TForm5> form_;
};

}  // namespace halyard::test
