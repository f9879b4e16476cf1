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

  // The client area, at 0, 0; setting its size sizes the window around it, shown whole.
  virtual Rect ClientArea() const = 0;
  virtual void SetClientSize(int width, int height) = 0;
  // The part of the client area the window shows, at 0, 0, its scroll bars included: the whole
  // client area, or less where the screen has no room for it, and the form then scrolls within
  // the window. Setting it sizes the window around it; the client area stays as it is.
  virtual Rect View() const = 0;
  virtual void SetView(int width, int height) = 0;
  // How wide a scroll bar beside the form is (and how high one below it).
  virtual int ScrollBarBreadth() const = 0;

  // The window's outer frame on the desktop, and the work area (the screen without its panels
  // and task bars) of the monitor it is on; an empty work area when the face cannot tell.
  virtual Rect Frame() const = 0;
  virtual Rect WorkArea() const = 0;
  // The work area of the monitor that holds the point, empty when no monitor does.
  virtual Rect WorkAreaAt(int left, int top) const = 0;
  // Moves the window so that its frame's top-left corner is at `left`, `top`; never resizes.
  virtual void MoveFrame(int left, int top) = 0;

  // The control of the design that holds the focus, "" when none does; and giving it to one.
  virtual std::string Focused() const = 0;
  virtual void Focus(std::string_view control) = 0;

  // The hint a control shows when the pointer rests on it (Windows-1253, lines ended by CR LF):
  // replaces the design's, "" for none.
  virtual void SetHint(std::string_view control, std::string_view text) = 0;

  // What assistive tools (screen readers) tell of a control: its name and its description
  // (Windows-1253), in place of what the toolkit would make of its caption and hint; an empty
  // description leaves the toolkit's own (the hint).
  virtual void SetAccessibleText(std::string_view control, std::string_view name,
                                 std::string_view description) = 0;
  // The controls inside a box: shown, or hidden while it is folded, from the eye and from
  // assistive tools alike (a folded box clips them all away, so its pixels stay the same).
  virtual void ShowContents(std::string_view box, bool shown) = 0;
};

}  // namespace halyard
