// Draws Halyard's window as a fresh account sees it into a 24-bit BMP file: starts the program
// with its settings forgotten, waits for its window, unfolds the three boxes or opens the Runs
// view when asked, and copies that window, frame and caption included, from the screen.
//
//   halyard-window-shot PROGRAM OUTPUT.bmp [folded|unfolded|runs]
//
// The window is copied from the screen rather than asked to print itself: Wine's PrintWindow
// leaves the controls out, and the window stands alone in front on the test's own desktop.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "window_win/window_driver.h"

namespace {

using namespace halyard::test;

constexpr wchar_t kSettingsKey[] = L"Software\\Orvane\\Halyard";

// The three "+" buttons, which fold and unfold the boxes.
std::vector<HWND> PlusButtons(HWND window) {
  std::vector<HWND> buttons;
  for (const ChildWindow& child : ChildWindows(window)) {
    if (child.className == L"Button" && child.text == L"+" && GetParent(child.handle) == window)
      buttons.push_back(child.handle);
  }
  return buttons;
}

bool WriteBmp(const std::wstring& file, int width, int height, const void* bits) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up, as GDI gives it
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(stride * height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;  // "BM"
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + info.biSizeImage;
  FILE* out = _wfopen(file.c_str(), L"wb");
  if (!out) return false;
  const bool written = std::fwrite(&header, sizeof header, 1, out) == 1 &&
                       std::fwrite(&info, sizeof info, 1, out) == 1 &&
                       std::fwrite(bits, info.biSizeImage, 1, out) == 1;
  return std::fclose(out) == 0 && written;
}

bool CopyFromScreen(HWND window, const std::wstring& file) {
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  const HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool done = false;
  if (picture) {
    const HGDIOBJ old = SelectObject(memory, picture);
    done = BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY) != FALSE;
    GdiFlush();
    done = done && WriteBmp(file, width, height, bits);
    SelectObject(memory, old);
    DeleteObject(picture);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return done;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: halyard-window-shot PROGRAM OUTPUT.bmp [folded|unfolded|runs]\n");
    return 2;
  }
  const std::wstring layout = argc > 3 ? argv[3] : L"folded";
  RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);  // a fresh account
  RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey);

  WindowProgram program(argv[1]);
  const HWND window = program.Started() ? program.WaitForWindow(L"Halyard") : nullptr;
  if (!window) {
    std::fprintf(stderr, "halyard-window-shot: no window \"Halyard\" came\n");
    return 1;
  }
  if (layout == L"unfolded") {
    for (HWND plus : PlusButtons(window)) Press(plus);
    WaitUntil([&] { return ClientSize(window).cy == 684; });
  }
  HWND shown = window;
  if (layout == L"runs") {
    for (const ChildWindow& child : ChildWindows(window))
      if (child.className == L"Button" && child.text == L"Runs") Press(child.handle);
    shown = program.WaitForWindow(L"Halyard: Runs", L"HalyardRuns");
    if (!shown) {
      std::fprintf(stderr, "halyard-window-shot: no window \"Halyard: Runs\" came\n");
      return 1;
    }
  }
  Activate(shown);
  // Painted whole before the copy: the frame, the window and every control, then a moment for
  // the desktop to show it.
  RedrawWindow(shown, nullptr, nullptr,
               RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Responds(shown);
  Sleep(500);
  const bool copied = CopyFromScreen(shown, argv[2]);
  if (shown != window) {
    PostMessageW(shown, WM_CLOSE, 0, 0);
    WaitUntil([&] { return !IsWindow(shown); });
  }
  if (!program.Close(window)) std::fprintf(stderr, "halyard-window-shot: the window lingered\n");
  if (!copied) {
    std::fprintf(stderr, "halyard-window-shot: the picture could not be written\n");
    return 1;
  }
  return 0;
}
