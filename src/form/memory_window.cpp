/*
 * Keeps a window's state in plain members and maps, so that a getter answers from what the setters
 * stored, with no toolkit in between. The places, the sizes and the frame's corner start from the
 * design's description. The frame's size is worked out from the view and the margins, and its
 * corner decides which of two work areas counts as the window's.
 */
#include "form/memory_window.h"

#include "form/form_description.h"

namespace halyard {

MemoryWindow::MemoryWindow(Rect workArea, FrameMargins margins)
    : clientWidth_(MainWindowDescription().clientWidth),
      clientHeight_(MainWindowDescription().clientHeight),
      viewWidth_(clientWidth_),
      viewHeight_(clientHeight_),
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

// A name outside the design is ignored, so the map keeps just the controls the constructor put in.
void MemoryWindow::SetGeometry(std::string_view control, const Rect& place) {
  const auto found = places_.find(control);
  if (found != places_.end()) found->second = place;
}

// Resets the view as well, so a smaller view has to be set after this call, not before it.
void MemoryWindow::SetClientSize(int width, int height) {
  clientWidth_ = viewWidth_ = width;
  clientHeight_ = viewHeight_ = height;
}

void MemoryWindow::SetView(int width, int height) {
  viewWidth_ = width;
  viewHeight_ = height;
}

Rect MemoryWindow::Frame() const {
  // A view of 400 x 300 with margins 4, 30, 4, 4 (left, top, right, bottom) gives a frame of 408 x
  // 334.
  return {frameLeft_, frameTop_, margins_.left + viewWidth_ + margins_.right,
          margins_.top + viewHeight_ + margins_.bottom};
}

namespace {
bool Holds(const Rect& area, int left, int top) {
  // The right and bottom edges are outside: an area 1920 wide from 0 holds 1919, while 1920 falls
  // to a screen beside it.
  return left >= area.left && left < area.Right() && top >= area.top && top < area.Bottom();
}
}  // namespace

Rect MemoryWindow::WorkArea() const {
  return !otherArea_.Empty() && Holds(otherArea_, frameLeft_, frameTop_) ? otherArea_ : workArea_;
}

Rect MemoryWindow::WorkAreaAt(int left, int top) const {
  // The first area wins where the two overlap; an empty one holds no point, so an unset second
  // screen never matches.
  for (const Rect& area : {workArea_, otherArea_})
    if (Holds(area, left, top)) return area;
  return {};
}

void MemoryWindow::SetAccessibleText(std::string_view control, std::string_view name,
                                     std::string_view description) {
  accessible_.insert_or_assign(std::string(control),
                               AccessibleText{std::string(name), std::string(description)});
}

MemoryWindow::AccessibleText MemoryWindow::Accessible(std::string_view control) const {
  const auto found = accessible_.find(control);
  return found == accessible_.end() ? AccessibleText{} : found->second;
}

void MemoryWindow::ShowContents(std::string_view box, bool shown) {
  contentsShown_.insert_or_assign(std::string(box), shown);
}

bool MemoryWindow::ContentsShown(std::string_view box) const {
  const auto found = contentsShown_.find(box);
  // A box without an entry counts as shown.
  return found == contentsShown_.end() || found->second;
}

void MemoryWindow::SetHint(std::string_view control, std::string_view text) {
  hints_.insert_or_assign(std::string(control), std::string(text));
}

std::string MemoryWindow::Hint(std::string_view control) const {
  // A hint set to "" is still found here, so it hides the design's hint instead of falling back to
  // it.
  if (const auto found = hints_.find(control); found != hints_.end()) return found->second;
  const ControlDescription* described = DescribedControl(control);
  return described ? std::string(described->hint) : std::string();
}

void MemoryWindow::MoveFrame(int left, int top) {
  frameLeft_ = left;
  frameTop_ = top;
}

}  // namespace halyard
