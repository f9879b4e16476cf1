#pragma once
// A group box that holds its controls. Windows' own group box is a button drawn around its
// siblings, which neither holds nor clips them; the design's box is the parent of its controls,
// which stand at its coordinates, and a box made lower (folded to its caption line) clips them
// without hiding them. So a box here is a child window of its own class that paints a group
// box's frame and caption and is the parent of the controls inside it. The notifications of its
// controls go on to the top-level window, where the form's handlers are.

#include <windows.h>

namespace halyard {

inline constexpr wchar_t kGroupBoxClass[] = L"HalyardGroupBox";

// Registers the class once for the program.
void RegisterGroupBoxClass(HINSTANCE instance);

}  // namespace halyard
