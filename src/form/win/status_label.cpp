/*
 * Shows a run's progress text in a label, shortened in the middle where it is too long and at a
 * pace set by a LabelThrottle. The throttle keeps the whole text and calls back into Show, a
 * repaint or the window's timer when it sees fit. Show elides the text, sets it and widens the
 * control where needed.
 */
#include "form/win/status_label.h"

#include <algorithm>

#include "form/win/win_text.h"

namespace halyard {

// The start gets the odd character: three characters kept of "abcdefgh" give "ab", the ellipsis
// and "h".
std::wstring ElideMiddle(const std::wstring& text, int maxWidth,
                         const std::function<int(const std::wstring&)>& width) {
  if (text.empty() || width(text) <= maxWidth) return text;
  auto kept = [&](std::size_t n) {
    const std::size_t head = (n + 1) / 2;
    return text.substr(0, head) + L'\x2026' + text.substr(text.size() - (n - head));
  };
  // The most characters kept that still fit; none but the ellipsis at the least.
  std::size_t low = 0, high = text.size() - 1;
  while (low < high) {
    // Rounded up, so that n is above low. With low 0 and high 1, rounding down would try 0 again
    // and again without end.
    const std::size_t n = (low + high + 1) / 2;
    if (width(kept(n)) <= maxWidth) {
      low = n;
    } else {
      high = n - 1;
    }
  }
  return kept(low);
}

StatusLabel::StatusLabel(HWND label, int maxWidth, HWND timerWindow, UINT_PTR timerId)
    : label_(label), maxWidth_(maxWidth), timerWindow_(timerWindow), timerId_(timerId) {
  // The throttle starts with the text the control already has. Its callbacks hold this object's
  // address.
  throttle_ = std::make_unique<LabelThrottle>(
      Bytes(WindowText(label)),
      LabelThrottle::Face{
          .show = [this](const std::string& text) { Show(text); },
          .paint =
              [this] {
                RedrawWindow(label_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
              },
          // The system's timers fire no sooner than USER_TIMER_MINIMUM; a zero wait comes at
          // once.
          .startTimer =
              [this](std::chrono::milliseconds wait) {
                SetTimer(timerWindow_, timerId_,
                         static_cast<UINT>(std::max<long long>(wait.count(), 1)), nullptr);
              },
          .stopTimer = [this] { KillTimer(timerWindow_, timerId_); }});
}

int StatusLabel::TextWidth(const std::wstring& text) const {
  const HDC dc = GetDC(label_);
  // The text is measured in the label's own font, as a fresh device context has another one
  // selected.
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label_, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(label_, dc);
  return extent.cx;
}

void StatusLabel::Show(const std::string& text) {
  const std::wstring shown =
      ElideMiddle(Wide(text), maxWidth_, [this](const std::wstring& t) { return TextWidth(t); });
  SetWindowTextW(label_, shown.c_str());
  RECT place{};
  GetWindowRect(label_, &place);
  // MoveWindow wants the parent's coordinates, while GetWindowRect gives the screen's.
  MapWindowPoints(HWND_DESKTOP, GetParent(label_), reinterpret_cast<POINT*>(&place), 2);
  const int width = std::min(TextWidth(shown), maxWidth_);
  if (width > place.right - place.left)
    MoveWindow(label_, place.left, place.top, width, place.bottom - place.top, TRUE);
}

}  // namespace halyard
