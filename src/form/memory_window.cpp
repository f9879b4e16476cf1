#include "form/memory_window.h"

#include "form/form_description.h"

namespace halyard {

MemoryWindow::MemoryWindow(Rect workArea, FrameMargins margins)
    : clientWidth_(MainWindowDescription().clientWidth),
      clientHeight_(MainWindowDescription().clientHeight),
      frameLeft_(MainWindowDescription().left),
      frameTop_(MainWindowDescription().top),
      workArea_(workArea),
      margins_(margins) {
  for (const ControlDescription& c : MainFormControls())
    places_.emplace(std::string(c.name), Rect{c.left, c.top, c.width, c.height});
}

Rect MemoryWindow::Geometry(std::string_view control) const {
  const auto found = places_.find(control);
  return found == places_.end() ? Rect{} : found->second;
}

void MemoryWindow::SetGeometry(std::string_view control, const Rect& place) {
  const auto found = places_.find(control);
  if (found != places_.end()) found->second = place;
}

void MemoryWindow::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
}

Rect MemoryWindow::Frame() const {
  return {frameLeft_, frameTop_, margins_.left + clientWidth_ + margins_.right,
          margins_.top + clientHeight_ + margins_.bottom};
}

void MemoryWindow::SetHint(std::string_view control, std::string_view text) {
  hints_.insert_or_assign(std::string(control), std::string(text));
}

std::string MemoryWindow::Hint(std::string_view control) const {
  if (const auto found = hints_.find(control); found != hints_.end()) return found->second;
  const ControlDescription* described = DescribedControl(control);
  return described ? std::string(described->hint) : std::string();
}

void MemoryWindow::MoveFrame(int left, int top) {
  frameLeft_ = left;
  frameTop_ = top;
}

}  // namespace halyard
