#include "form/win/group_box.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "form/win/win_text.h"
#include "form/win/window_class.h"

namespace halyard {
namespace {

constexpr int kCaptionLeft = 8;  // where the caption begins, as the design's box draws it
constexpr int kCaptionGap = 2;   // the frame stops this far before and after the caption

struct BoxState {
  HFONT font = nullptr;
  HTHEME theme = nullptr;
};

BoxState* StateOf(HWND box) {
  return reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

// The background, the frame from the middle of the caption line down, and the caption over it.
// The themed frame where visual styles are on, the classic etched one otherwise.
void Paint(HWND box, HDC dc) {
  const BoxState& state = *StateOf(box);
  RECT client{};
  GetClientRect(box, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));

  const int saved = SaveDC(dc);
  SelectObject(dc,
               state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const std::wstring caption = WindowText(box);
  SIZE extent{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
  RECT text{kCaptionLeft, 0, kCaptionLeft + extent.cx, metrics.tmHeight};
  RECT frame = client;
  frame.top += metrics.tmHeight / 2;
  const bool enabled = IsWindowEnabled(box) != FALSE;
  const int part = enabled ? GBS_NORMAL : GBS_DISABLED;
  COLORREF color = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);

  const int beforeFrame = SaveDC(dc);
  if (!caption.empty())
    ExcludeClipRect(dc, text.left - kCaptionGap, text.top, text.right + kCaptionGap, text.bottom);
  if (state.theme) {
    DrawThemeBackground(state.theme, dc, BP_GROUPBOX, part, &frame, nullptr);
    COLORREF themed = 0;
    if (SUCCEEDED(GetThemeColor(state.theme, BP_GROUPBOX, part, TMT_TEXTCOLOR, &themed)))
      color = themed;
  } else {
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  }
  RestoreDC(dc, beforeFrame);

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, saved);
}

LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new BoxState));
      break;
    case WM_NCDESTROY:
      if (BoxState* state = StateOf(box)) {
        if (state->theme) CloseThemeData(state->theme);
        delete state;
        SetWindowLongPtrW(box, GWLP_USERDATA, 0);
      }
      break;
    case WM_CREATE:
      StateOf(box)->theme = OpenThemeData(box, L"Button");
      return 0;
    case WM_THEMECHANGED: {
      BoxState& state = *StateOf(box);
      if (state.theme) CloseThemeData(state.theme);
      state.theme = OpenThemeData(box, L"Button");
      InvalidateRect(box, nullptr, TRUE);
      return 0;
    }
    case WM_SETFONT:
      StateOf(box)->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(box, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(StateOf(box)->font);
    case WM_SETTEXT: {
      const LRESULT done = DefWindowProcW(box, message, wParam, lParam);
      InvalidateRect(box, nullptr, TRUE);
      return done;
    }
    case WM_ENABLE:
      InvalidateRect(box, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: {
      // Themed controls ask for the background behind them this way too.
      RECT client{};
      GetClientRect(box, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = BeginPaint(box, &paint);
      Paint(box, dc);
      EndPaint(box, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(box, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
      return SendMessageW(GetAncestor(box, GA_ROOT), message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(box, message, wParam, lParam);
}

}  // namespace

void RegisterGroupBoxClass(HINSTANCE instance) {
  RegisterWindowClass(instance, kGroupBoxClass, BoxProcedure);
}

}  // namespace halyard
