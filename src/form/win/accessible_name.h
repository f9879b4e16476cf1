#pragma once
// What assistive tools read of a native control, where its caption does not say it: the
// control's own accessible object, as the system makes it, with the name and description the
// form gives it. The control answers WM_GETOBJECT with it, for screen readers in other
// processes too.

#include <windows.h>

#include <string>

namespace halyard {

// Gives `control` that name and description ("" keeps the system's own); the texts are read
// each time a tool asks, so a later call changes what it hears.
void SetAccessibleText(HWND control, std::wstring name, std::wstring description);

}  // namespace halyard
