#pragma once
// What only a window does, beside the controls' values that the form seam carries: the place and
// size of each control of the design, the window's size and its place on the desktop, and the
// focus. Each face implements it over its own toolkit; the form's logic (TForm5) uses it to
// fold its boxes, keep the window on its screen and move the focus, the same on every desktop.

#include <string>
#include <string_view>

namespace halyard {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const Rect&) const = default;
};

class FormWindow {
 public:
  virtual ~FormWindow() = default;

  // A control of the design ("Panel1", "COMPLEX", ...): its place in its parent, in pixels of
  // the design. Setting it moves and sizes the control, and nothing else.
  virtual Rect Geometry(std::string_view control) const = 0;
  virtual void SetGeometry(std::string_view control, const Rect& place) = 0;

  // The client area, at 0, 0; setting its size sizes the window around it.
  virtual Rect ClientArea() const = 0;
  virtual void SetClientSize(int width, int height) = 0;

  // The window's outer frame on the desktop, and the work area (the screen without its panels
  // and task bars) of the monitor it is on; an empty work area when the face cannot tell.
  virtual Rect Frame() const = 0;
  virtual Rect WorkArea() const = 0;
  // Moves the window so that its frame's top-left corner is at `left`, `top`; never resizes.
  virtual void MoveFrame(int left, int top) = 0;

  // The control of the design that holds the focus, "" when none does; and giving it to one.
  virtual std::string Focused() const = 0;
  virtual void Focus(std::string_view control) = 0;

  // The hint a control shows when the pointer rests on it (Windows-1253, lines ended by CR LF):
  // replaces the design's, "" for none.
  virtual void SetHint(std::string_view control, std::string_view text) = 0;
};

}  // namespace halyard
