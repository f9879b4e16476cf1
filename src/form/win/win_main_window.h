#pragma once
// The Windows face of the main form: the native window built from the form description, the
// form seam over its controls and the window seam over its geometry, focus and screen. The
// form's logic (TForm5) does the rest; this face turns the tester's clicks and keys into its
// handlers.
//
// Every control of the design is one child window with the id kFirstControlId plus its place in
// MainFormControls(), its caption as its window text, at its design place in its parent. A group
// box is a window of its own class (group_box.h) that holds its controls. Tab and Shift+Tab
// follow the form's tab order, the arrow keys choose within a group of radio buttons, Enter
// presses the push button that has the focus and does nothing elsewhere, and Esc stops a run;
// the same keys act in the message loop and between the batches of a run.

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "form/Halyard1.h"
#include "form/form_description.h"
#include "form/form_window.h"
#include "form/win/status_label.h"
#include "generation/form_view.h"

namespace halyard {

inline constexpr wchar_t kMainWindowClass[] = L"HalyardForm";
inline constexpr int kFirstControlId = 100;

class WinMainWindow final : public FormView, public FormWindow {
 public:
  // Builds the window (hidden) and its controls, then the form's logic over them, which runs
  // FormCreate. After a refused or failed start Form().TerminateRequested() tells the caller to
  // end without showing it.
  WinMainWindow(HINSTANCE instance, FormServices services);
  ~WinMainWindow() override;
  WinMainWindow(const WinMainWindow&) = delete;
  WinMainWindow& operator=(const WinMainWindow&) = delete;

  TForm5& Form() { return *form_; }
  HWND Window() const { return window_; }
  void Show(int showCommand);
  // The program's message loop, until the window is gone.
  void RunMessageLoop();

  // The form seam.
  std::string Text(Control control) const override;
  void SetText(Control control, std::string_view text) override;
  bool Checked(Control control) const override;
  void SetChecked(Control control, bool checked) override;
  int ItemIndex(Control control) const override;
  void SetItemIndex(Control control, int index) override;
  std::vector<std::string> Items(Control control) const override;
  void ClearItems(Control control) override;
  void AddItem(Control control, std::string_view text) override;
  CalendarDate Date(Control control) const override;
  void SetDate(Control control, CalendarDate date) override;
  bool Enabled(Control control) const override;
  void SetEnabled(Control control, bool enabled) override;
  // The progress label is redrawn at most about 30 times a second (StatusLabel); any other
  // control at once.
  void RedrawNow(Control control) override;
  // Handles what is waiting in the queue, keys included, and returns; never waits.
  void ProcessPendingEvents() override;
  // With the error icon: every message of the core reports a failure.
  void ShowMessage(std::string_view message) override;

  // The window seam.
  Rect Geometry(std::string_view control) const override;
  void SetGeometry(std::string_view control, const Rect& place) override;
  // The client area is the form's; where the window shows less of it, the window's scroll
  // bars move the controls, and Geometry and SetGeometry still speak of the form's places.
  Rect ClientArea() const override { return {0, 0, formWidth_, formHeight_}; }
  void SetClientSize(int width, int height) override;
  Rect View() const override;
  void SetView(int width, int height) override;
  int ScrollBarBreadth() const override;
  Rect Frame() const override;
  Rect WorkArea() const override;
  Rect WorkAreaAt(int left, int top) const override;
  void MoveFrame(int left, int top) override;
  // An up-down counts as the edit box it steps, and a part of a control as the control.
  std::string Focused() const override;
  void Focus(std::string_view control) override;
  void SetHint(std::string_view control, std::string_view text) override;
  void SetAccessibleText(std::string_view control, std::string_view name,
                         std::string_view description) override;
  void ShowContents(std::string_view box, bool shown) override;

  // The progress label, whose throttle takes its time from SetTicks.
  StatusLabel& Status() { return *status_; }

 private:
  // One control of the design.
  struct Item {
    const ControlDescription* design = nullptr;
    HWND window = nullptr;
    std::vector<std::string> itemBytes;  // a combo box's items, in its order, as added
    bool selected = false;               // a radio button's selection as the form last knew it
  };

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(HWND control, UINT code);
  void OnNotify(const NMHDR& header);

  // Scrolling the form within the window: to an offset, by a scroll bar's request, and so that
  // a control is in view.
  void ScrollTo(int x, int y);
  void OnScroll(int bar, WORD request);
  void ScrollIntoView(const Item& item);
  // Whether the control stands on the form itself (not in a box): those the scrolling moves.
  bool OnForm(const Item& item) const { return GetParent(item.window) == window_; }

  void CreateControls(HINSTANCE instance);
  HWND CreateControl(HINSTANCE instance, std::size_t index);
  void AddTooltips(HINSTANCE instance);
  void ChooseFonts();

  // The keys the window handles itself before a control sees them; true when taken.
  bool TakeKey(const MSG& message);
  void MoveInRadioGroup(const Item& radio, bool forward);
  bool ListOpen(HWND focus) const;
  void Dispatch(MSG& message);

  // Runs a handler; a close asked for while one is under way takes effect once it is over.
  void Run(TForm5::Handler handler);
  void RadioClicked(Item& radio);
  void Select(Item& radio);

  Item* Named(std::string_view name);
  const Item* Named(std::string_view name) const;
  Item& Of(Control control) { return items_[indexOf_[static_cast<std::size_t>(control)]]; }
  const Item& Of(Control control) const {
    return items_[indexOf_[static_cast<std::size_t>(control)]];
  }
  Item* ItemOf(HWND window);
  const Item* ControlHolding(HWND window) const;

  Dialogs& dialogs_;
  HWND window_ = nullptr;
  HWND tooltips_ = nullptr;
  HFONT font_ = nullptr;
  HFONT boldFont_ = nullptr;
  HICON folderIcon_ = nullptr;
  HWND savedFocus_ = nullptr;  // the focus to give back when the window is active again
  int handlersUnderWay_ = 0;
  bool closePending_ = false;
  std::vector<Item> items_;
  std::array<std::size_t, kControlCount> indexOf_{};
  int formWidth_ = 0, formHeight_ = 0;  // the client area of the form
  int scrollX_ = 0, scrollY_ = 0;       // how far the form is scrolled
  CalendarDate dateBehind_;             // the date picker's date, also while its box is unticked
  std::unique_ptr<StatusLabel> status_;
  std::unique_ptr<TForm5> form_;
};

}  // namespace halyard
