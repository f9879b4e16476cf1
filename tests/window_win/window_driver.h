#pragma once
// Drives a window program from outside, as a tester's UI automation does: starts it as a
// process of its own, finds its top-level windows by title and process, lists the child windows
// of one with their class, caption, place and state, and clicks and types into them. Every wait
// is bounded; the program is ended when its WindowProgram goes.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halyard::test {

// How long any wait for the program lasts at most.
inline constexpr DWORD kWaitMilliseconds = 20000;

// One child window as the automation sees it.
struct ChildWindow {
  HWND handle = nullptr;
  std::wstring className;
  std::wstring text;
  RECT rect{};  // in the client coordinates of the top-level window it was listed from
  bool enabled = false;
  bool visible = false;
  int id = 0;  // GetDlgCtrlID
};

class WindowProgram {
 public:
  // Starts `program` (a Windows path) with `args` appended to its command line.
  explicit WindowProgram(const std::wstring& program, const std::wstring& args = L"");
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;
  // Ends the program at once if it still runs.
  ~WindowProgram();

  bool Started() const { return process_ != nullptr; }
  DWORD Id() const { return id_; }

  // A visible top-level window of this program with that title (and, when given, that class),
  // waited for; null when none comes in time.
  HWND WaitForWindow(const std::wstring& title, const std::wstring& className = L"",
                     DWORD milliseconds = kWaitMilliseconds) const;

  // Waits for the program to end: its exit code, nothing when it still runs.
  std::optional<DWORD> WaitForExit(DWORD milliseconds = kWaitMilliseconds);

  // Asks the window to close (WM_CLOSE) and waits for the program to end: its exit code,
  // nothing when it still runs, which is then ended at once.
  std::optional<DWORD> Close(HWND window);

  // Ends it at once.
  void Kill();

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// The visible top-level window of process `id` with that title and class (either may be empty
// for any); null when there is none.
HWND FindTopWindow(DWORD id, const std::wstring& title, const std::wstring& className);

// Every visible top-level window of process `id` with that title and class (either may be
// empty for any).
std::vector<HWND> TopWindows(DWORD id, const std::wstring& title, const std::wstring& className);

// Every child window of `top`, at every depth, in the order EnumChildWindows gives.
std::vector<ChildWindow> ChildWindows(HWND top);

// The child window of `top`, at any depth, whose control id is `id`; null when there is none.
HWND ChildWithId(HWND top, int id);

// Halyard's window gives each control of the form's design the id kFirstControlId plus its place
// in the design: the control of that name, null when the design or the window has none.
inline constexpr int kFirstControlId = 100;
HWND DesignControl(HWND top, std::string_view name);

// The window's class name.
std::wstring ClassOf(HWND window);

// The window's style bits (GWL_STYLE).
DWORD StyleOf(HWND window);

// A window's place in the client coordinates of `top`.
RECT PlaceIn(HWND top, HWND window);

// The answer of the window to a message without pointers, within the bounded wait; nothing
// when it does not answer in time.
std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// The window's client area size.
SIZE ClientSize(HWND window);

// A window's text as the window itself answers WM_GETTEXT (an edit box's content, a label's
// caption); empty when it does not answer in time.
std::wstring TextOf(HWND window);

// Whether the window's thread answers a message within `milliseconds`.
bool Responds(HWND window, DWORD milliseconds = kWaitMilliseconds);

// The texts of a message box: its message, its buttons' captions, one after the other, each
// followed by a line end.
std::wstring BoxText(HWND box);

// Presses a button as a click would, without waiting for what the click starts.
void Press(HWND button);

// Replaces a window's text (an edit box's content) with `text`.
bool SetText(HWND window, const std::wstring& text);

// Brings the top-level window to the front and gives it the keyboard; whether it became the
// foreground window in time.
bool Activate(HWND top);

// Sends key presses of virtual keys through the system's input, as a keyboard does; each key
// with `held` (VK_SHIFT...) down around it.
void PressKeys(const std::vector<WORD>& keys, const std::vector<WORD>& held = {});

// Types `text` through the system's input, one character after the other, whatever the
// keyboard's layout (each as VK_PACKET, which the window receives as WM_CHAR).
void TypeText(const std::wstring& text);

// Clicks the left mouse button at the centre of a window, through the system's input.
void ClickAt(HWND window);

// The window that has the keyboard focus in the thread of `top`; null when none.
HWND FocusOf(HWND top);

// Waits until `condition` holds, checking it every `every` milliseconds; whether it held in
// time.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD milliseconds = kWaitMilliseconds, DWORD every = 20) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (!condition()) {
    if (GetTickCount64() >= end) return false;
    Sleep(every);
  }
  return true;
}

// A window class name or text for test messages, in UTF-8.
std::string Narrow(const std::wstring& text);

}  // namespace halyard::test
