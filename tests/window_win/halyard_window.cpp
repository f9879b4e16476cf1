/*
 * Helpers and a fixture that drive Halyard's window from another process. SetUp clears the
 * settings, so a case writes those it needs before Start launches the program and keeps its main
 * window in window_. The control methods look up their handle in that window at each call, while
 * the box methods search the program's top-level dialogs by process id. TearDown closes the last
 * copy started and requires exit code 0.
 */
#include "window_win/halyard_window.h"

#include <string>

#include "common/command_line_win.h"
#include "form/form_description.h"
#include "support/cp1253.h"

namespace halyard::test {

void ForgetSettings() {
  // Both results are dropped: a key that is already missing is the state wanted.
  RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey);
}

void WriteSetting(const std::wstring& name, const std::wstring& text) {
  // The size is in bytes and counts the terminator: "abc" takes (3 + 1) * 2 = 8.
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), REG_SZ, text.c_str(),
                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::optional<std::wstring> ReadSetting(const std::wstring& name) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                   &size) != ERROR_SUCCESS)
    return {};
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), RRF_RT_REG_SZ, nullptr,
                   text.data(), &size) != ERROR_SUCCESS)
    return {};
  // The size counts the terminator too: "ab" comes back as 6 bytes, 3 characters, and the loop
  // below drops the last.
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

std::wstring DesignText(std::string_view bytes) {
  return Wide(Cp1253ToUtf8(bytes));
}

void HalyardWindowTest::SetUp() {
  ForgetSettings();
}

void HalyardWindowTest::TearDown() {
  if (!program_) return;
  // Looked for before Close, so that a forgotten box is reported with its text.
  if (HWND box = FindTopWindow(program_->Id(), kBoxTitle, kDialogClass))
    ADD_FAILURE() << "a message box was left open: " << Narrow(BoxText(box));
  EXPECT_EQ(program_->Close(window_), std::optional<DWORD>(0)) << "closing the window";
  // The program goes before the scratch folder, since a case may run its copy from there.
  program_.reset();
  scratch_.reset();
}

HWND HalyardWindowTest::Start(const std::wstring& program) {
  const std::wstring path = program.empty() ? Wide(HALYARD_WINDOW_PROGRAM) : program;
  program_ = std::make_unique<WindowProgram>(path);
  if (!program_->Started()) {
    ADD_FAILURE() << "cannot start " << Narrow(path) << ", error " << GetLastError();
    return nullptr;
  }
  window_ = program_->WaitForWindow(kWindowTitle);
  if (!window_) {
    const HWND box = FindTopWindow(program_->Id(), L"", kDialogClass);
    ADD_FAILURE() << "no window \"Halyard\""
                  << (box ? ", but a box: " + Narrow(BoxText(box)) : std::string());
  }
  return window_;
}

HWND HalyardWindowTest::Control(std::string_view name) const {
  const HWND control = DesignControl(window_, name);
  if (!control) ADD_FAILURE() << "no control " << name << " in the design or the window";
  return control;
}

bool HalyardWindowTest::Ticked(std::string_view name) const {
  // No answer from the control compares unequal, so it reads as not ticked.
  return Ask(Control(name), BM_GETCHECK) == BST_CHECKED;
}

void HalyardWindowTest::Type(std::string_view name, const std::wstring& text) const {
  EXPECT_TRUE(SetText(Control(name), text)) << name;
}

HWND HalyardWindowTest::WaitForBox() const {
  HWND box = nullptr;
  WaitUntil([&] { return (box = FindTopWindow(program_->Id(), kBoxTitle, kDialogClass)); });
  return box;
}

size_t HalyardWindowTest::BoxCount() const {
  return TopWindows(program_->Id(), kBoxTitle, kDialogClass).size();
}

void HalyardWindowTest::Answer(HWND box, int button) const {
  const HWND press = GetDlgItem(box, button);
  // A failed ASSERT leaves only this method; the calling case runs on.
  ASSERT_NE(press, nullptr) << "the box has no button " << button << ": " << Narrow(BoxText(box));
  Press(press);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }))
      << "the box stays: " << Narrow(BoxText(box));
}

bool HalyardWindowTest::WaitForRunEnd(DWORD milliseconds) const {
  // This also holds before a run has begun, so a caller first waits for a sign of its start.
  return WaitUntil([&] { return Enabled("ButtonCreate") && !Enabled("ButtonStop"); }, milliseconds);
}

const std::filesystem::path& HalyardWindowTest::Scratch() {
  if (!scratch_) scratch_ = std::make_unique<ScratchFolder>("window");
  return scratch_->Path();
}

}  // namespace halyard::test
