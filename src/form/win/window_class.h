#pragma once
// The face's own window classes, each registered once for the program: the dialog face's
// cursor and background, the procedure that serves it, and the icons of a top-level window.

#include <windows.h>

namespace halyard {

inline void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                                HICON icon = nullptr, HICON smallIcon = nullptr) {
  WNDCLASSEXW type{};
  if (GetClassInfoExW(instance, name, &type)) return;
  type.cbSize = sizeof type;
  type.lpfnWndProc = procedure;
  type.hInstance = instance;
  type.hIcon = icon;
  type.hIconSm = smallIcon;
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  type.lpszClassName = name;
  RegisterClassExW(&type);
}

}  // namespace halyard
