#include "window_win/window_driver.h"

#include <array>

#include "form/form_description.h"
#include "common/start_process_win.h"

namespace halyard::test {
namespace {

struct TopSearch {
  DWORD id;
  const std::wstring* title;
  const std::wstring* className;
  std::vector<HWND> found;
};

BOOL CALLBACK MatchTop(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TopSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->id || !IsWindowVisible(window)) return TRUE;
  if (!search->className->empty() && ClassOf(window) != *search->className) return TRUE;
  if (!search->title->empty() && TextOf(window) != *search->title) return TRUE;
  search->found.push_back(window);
  return TRUE;
}

struct ChildList {
  HWND top;
  std::vector<ChildWindow>* children;
};

BOOL CALLBACK AddChild(HWND window, LPARAM param) {
  auto* list = reinterpret_cast<ChildList*>(param);
  ChildWindow child;
  child.handle = window;
  child.className = ClassOf(window);
  child.text = TextOf(window);
  child.rect = PlaceIn(list->top, window);
  child.enabled = IsWindowEnabled(window) != FALSE;
  child.visible = IsWindowVisible(window) != FALSE;
  child.id = GetDlgCtrlID(window);
  list->children->push_back(std::move(child));
  return TRUE;
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

INPUT CharacterInput(wchar_t character, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = static_cast<WORD>(character);
  input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return input;
}

void Send(std::vector<INPUT>& inputs) {
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

BOOL CALLBACK AddText(HWND window, LPARAM param) {
  if (!IsWindowVisible(window)) return TRUE;
  const std::wstring text = TextOf(window);
  if (!text.empty()) *reinterpret_cast<std::wstring*>(param) += text + L"\n";
  return TRUE;
}

}  // namespace

WindowProgram::WindowProgram(const std::wstring& program, const std::wstring& args) {
  std::wstring line = L"\"" + program + L"\"";
  if (!args.empty()) line += L" " + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!test::StartProcess(program.c_str(), line.data(), FALSE, 0, nullptr, nullptr, &startup,
                          &info))
    return;
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
}

WindowProgram::~WindowProgram() {
  Kill();
}

HWND WindowProgram::WaitForWindow(const std::wstring& title, const std::wstring& className,
                                  DWORD milliseconds) const {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopWindow(id_, title, className)) != nullptr; },
            milliseconds);
  return found;
}

std::optional<DWORD> WindowProgram::Close(HWND window) {
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  const std::optional<DWORD> code = WaitForExit();
  if (!code) Kill();
  return code;
}

std::optional<DWORD> WindowProgram::WaitForExit(DWORD milliseconds) {
  if (!process_ || WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) return {};
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

void WindowProgram::Kill() {
  if (!process_) return;
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, kWaitMilliseconds);
  }
  CloseHandle(process_);
  process_ = nullptr;
}

HWND FindTopWindow(DWORD id, const std::wstring& title, const std::wstring& className) {
  const std::vector<HWND> found = TopWindows(id, title, className);
  return found.empty() ? nullptr : found.front();
}

std::vector<HWND> TopWindows(DWORD id, const std::wstring& title, const std::wstring& className) {
  TopSearch search{id, &title, &className, {}};
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<ChildWindow> ChildWindows(HWND top) {
  std::vector<ChildWindow> children;
  ChildList list{top, &children};
  EnumChildWindows(top, AddChild, reinterpret_cast<LPARAM>(&list));
  return children;
}

HWND ChildWithId(HWND top, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      top,
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetDlgCtrlID(window) != s->id) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring ClassOf(HWND window) {
  std::array<wchar_t, 256> name{};
  const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return std::wstring(name.data(), length > 0 ? static_cast<size_t>(length) : 0);
}

DWORD StyleOf(HWND window) {
  return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
}

RECT PlaceIn(HWND top, HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kWaitMilliseconds,
                           &answer))
    return {};
  return static_cast<LRESULT>(answer);
}

SIZE ClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kWaitMilliseconds,
                           &length))
    return L"";
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kWaitMilliseconds, &copied))
    return L"";
  text.resize(copied);
  return text;
}

bool Responds(HWND window, DWORD milliseconds) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &ignored) != 0;
}

std::wstring BoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(box, AddText, reinterpret_cast<LPARAM>(&text));
  return text;
}

void Press(HWND button) {
  PostMessageW(button, BM_CLICK, 0, 0);
}

bool SetText(HWND window, const std::wstring& text) {
  DWORD_PTR done = 0;
  return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, kWaitMilliseconds, &done) != 0 &&
         done != 0;
}

bool Activate(HWND top) {
  return WaitUntil([&] {
    if (GetForegroundWindow() == top) return true;
    SetForegroundWindow(top);
    return false;
  });
}

void PressKeys(const std::vector<WORD>& keys, const std::vector<WORD>& held) {
  for (WORD key : keys) {
    std::vector<INPUT> inputs;
    for (WORD h : held) inputs.push_back(KeyInput(h, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    for (auto h = held.rbegin(); h != held.rend(); ++h) inputs.push_back(KeyInput(*h, true));
    Send(inputs);
  }
}

void TypeText(const std::wstring& text) {
  for (wchar_t character : text) {
    std::vector<INPUT> inputs{CharacterInput(character, false), CharacterInput(character, true)};
    Send(inputs);
  }
}

void ClickAt(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Absolute mouse coordinates run from 0 to 65535 across the screen.
  const auto absolute = [](LONG pixel, int size) {
    return static_cast<LONG>((pixel * 65535 + size / 2) / (size - 1));
  };
  std::array<INPUT, 3> inputs{};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = absolute((rect.left + rect.right) / 2, screenWidth);
    input.mi.dy = absolute((rect.top + rect.bottom) / 2, screenHeight);
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

HWND FocusOf(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

HWND DesignControl(HWND top, std::string_view name) {
  const auto controls = MainFormControls();
  for (std::size_t k = 0; k < controls.size(); ++k)
    if (controls[k].name == name) return ChildWithId(top, kFirstControlId + static_cast<int>(k));
  return nullptr;
}

}  // namespace halyard::test
