#include "form/win/status_label.h"

#include <algorithm>

#include "form/win/win_text.h"

namespace halyard {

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
    : label_(label),
      maxWidth_(maxWidth),
      timerWindow_(timerWindow),
      timerId_(timerId),
      text_(Bytes(WindowText(label))),
      ticks_([] { return std::chrono::steady_clock::now(); }) {}

void StatusLabel::SetText(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  pending_ = true;
  ShowLater(ticks_());
}

void StatusLabel::RedrawNow() {
  const TimePoint now = ticks_();
  if (now - lastShown_ >= kInterval) {
    Show();
    RedrawWindow(label_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  } else {
    ShowLater(now);
  }
}

void StatusLabel::OnTimer() {
  Show();
}

void StatusLabel::ShowLater(TimePoint now) {
  if (!pending_ || timerSet_) return;
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(kInterval - (now - lastShown_));
  const auto ms = std::clamp(wait, std::chrono::milliseconds(0), kInterval);
  // The system's timers fire no sooner than USER_TIMER_MINIMUM; a zero wait comes at once.
  SetTimer(timerWindow_, timerId_, static_cast<UINT>(std::max<long long>(ms.count(), 1)), nullptr);
  timerSet_ = true;
}

int StatusLabel::TextWidth(const std::wstring& text) const {
  const HDC dc = GetDC(label_);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label_, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(label_, dc);
  return extent.cx;
}

void StatusLabel::Show() {
  if (timerSet_) {
    KillTimer(timerWindow_, timerId_);
    timerSet_ = false;
  }
  lastShown_ = ticks_();
  pending_ = false;
  const std::wstring shown =
      ElideMiddle(Wide(text_), maxWidth_, [this](const std::wstring& t) { return TextWidth(t); });
  SetWindowTextW(label_, shown.c_str());
  RECT place{};
  GetWindowRect(label_, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(label_), reinterpret_cast<POINT*>(&place), 2);
  const int width = std::min(TextWidth(shown), maxWidth_);
  if (width > place.right - place.left)
    MoveWindow(label_, place.left, place.top, width, place.bottom - place.top, TRUE);
}

}  // namespace halyard
