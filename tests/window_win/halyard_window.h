#pragma once
// Halyard's window as the tests drive it from outside: a fresh copy of the program for each case,
// started on an account without its settings and closed as the tester closes it, its controls
// found by their names in the form's design (the window gives each control the id
// kFirstControlId plus its place in MainFormControls()), its message boxes found as the
// program's top-level dialogs.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/scratch_folder.h"
#include "window_win/window_driver.h"

namespace halyard::test {

inline constexpr wchar_t kWindowTitle[] = L"Halyard";
inline constexpr wchar_t kBoxTitle[] = L"Quillmark Halyard maker";  // every message box's caption
inline constexpr wchar_t kDialogClass[] = L"#32770";

// The program's settings under HKEY_CURRENT_USER.
inline constexpr wchar_t kSettingsKey[] = L"Software\\Orvane\\Halyard";
void ForgetSettings();
void WriteSetting(const std::wstring& name, const std::wstring& text);
// A text value; nothing when the value is missing or of another type.
std::optional<std::wstring> ReadSetting(const std::wstring& name);

// A text of the design (Windows-1253) as the window shows it.
std::wstring DesignText(std::string_view bytes);

class HalyardWindowTest : public testing::Test {
 protected:
  void SetUp() override;
  // Closes the copy the case started, as the tester does; it must end by itself, with 0.
  void TearDown() override;

  // Starts a copy (of the program built, or of `program`); the main window once it shows, null
  // (and the case failed) when it does not.
  HWND Start(const std::wstring& program = {});
  WindowProgram& Program() { return *program_; }
  HWND Window() const { return window_; }

  // The control of that name in the design.
  HWND Control(std::string_view name) const;
  std::wstring Text(std::string_view name) const { return TextOf(Control(name)); }
  bool Enabled(std::string_view name) const { return IsWindowEnabled(Control(name)) != FALSE; }
  bool Ticked(std::string_view name) const;
  // Presses a button (or selects a radio button) as a click does; what it starts goes on.
  void Click(std::string_view name) const { Press(Control(name)); }
  // Replaces the text of an edit box or an editable combo box.
  void Type(std::string_view name, const std::wstring& text) const;

  // The program's message box, waited for; null when none comes.
  HWND WaitForBox() const;
  // How many message boxes of the program show now.
  size_t BoxCount() const;
  // Presses the box's button (IDOK, IDCANCEL...) and waits for the box to go.
  void Answer(HWND box, int button) const;

  // Waits until no run is under way (Create enabled, Stop disabled); whether that came in time.
  bool WaitForRunEnd(DWORD milliseconds = kWaitMilliseconds) const;

  // A folder of the case's own, gone with everything in it when the case ends.
  const std::filesystem::path& Scratch();

 private:
  std::unique_ptr<WindowProgram> program_;
  HWND window_ = nullptr;
  std::unique_ptr<ScratchFolder> scratch_;
};

}  // namespace halyard::test
