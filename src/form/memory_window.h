#pragma once
// The window seam over plain values: every control of the design at its design place, the
// client area of the design, a frame around it at the design position, a work area and the
// focus. With MemoryForm it is the memory face on which the form's logic runs without a
// toolkit: in the tests, and wherever a window's behaviour is wanted without a desktop.

#include <map>
#include <string>
#include <string_view>

#include "form/form_window.h"

namespace halyard {

// What the desktop's frame adds around the client area, on each side.
struct FrameMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class MemoryWindow final : public FormWindow {
 public:
  // `workArea` empty: the face cannot tell, and the window is never moved to fit.
  explicit MemoryWindow(Rect workArea = {}, FrameMargins margins = {});

  Rect Geometry(std::string_view control) const override;
  void SetGeometry(std::string_view control, const Rect& place) override;
  Rect ClientArea() const override { return {0, 0, clientWidth_, clientHeight_}; }
  void SetClientSize(int width, int height) override;
  Rect View() const override { return {0, 0, viewWidth_, viewHeight_}; }
  void SetView(int width, int height) override;
  int ScrollBarBreadth() const override { return kScrollBarBreadth; }
  Rect Frame() const override;
  Rect WorkArea() const override;
  Rect WorkAreaAt(int left, int top) const override;
  void MoveFrame(int left, int top) override;
  std::string Focused() const override { return focused_; }
  void Focus(std::string_view control) override { focused_ = control; }
  void SetHint(std::string_view control, std::string_view text) override;
  std::string Hint(std::string_view control) const;
  void SetAccessibleText(std::string_view control, std::string_view name,
                         std::string_view description) override;
  void ShowContents(std::string_view box, bool shown) override;

  struct AccessibleText {
    std::string name, description;
  };
  // What was set for the control, nothing for a control never set.
  AccessibleText Accessible(std::string_view control) const;
  // Whether the controls inside the box are shown: all are when the window opens.
  bool ContentsShown(std::string_view box) const;

  static constexpr int kScrollBarBreadth = 17;

  // The work area of the screen the window is on, and of another screen beside it; the window
  // is on the one that holds its frame's top-left corner, the first when neither does.
  void SetWorkArea(const Rect& area) { workArea_ = area; }
  void AddScreen(const Rect& area) { otherArea_ = area; }

 private:
  std::map<std::string, Rect, std::less<>> places_;
  int clientWidth_, clientHeight_;
  int viewWidth_, viewHeight_;
  int frameLeft_, frameTop_;
  Rect workArea_, otherArea_;
  FrameMargins margins_;
  std::string focused_;
  std::map<std::string, std::string, std::less<>> hints_;
  std::map<std::string, AccessibleText, std::less<>> accessible_;
  std::map<std::string, bool, std::less<>> contentsShown_;
};

}  // namespace halyard
