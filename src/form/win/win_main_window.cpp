/*
 * Makes the main window from the design's table of controls and stands between Windows and the
 * form's logic in TForm5. A message goes from Procedure to OnMessage and on to OnCommand or
 * another helper, and Run calls the form's handler; the form reads and changes the controls
 * through functions such as Text and SetText. items_ has one entry per control in the design's
 * order, and a control's id is its place there. Handlers can nest while ProcessPendingEvents lets
 * messages in, so closing waits until handlersUnderWay_ is back at 0. Places are given in the
 * form's coordinates, from which the scroll position is taken off.
 */
#include "form/win/win_main_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <span>

#include "form/application_title.h"
#include "form/error_report.h"
#include "form/win/accessible_name.h"
#include "form/win/folder_glyph.h"
#include "form/win/group_box.h"
#include "form/win/runs_dialog.h"
#include "form/win/win_text.h"
#include "form/win/window_class.h"
#include "platform/dialogs/dialogs.h"
#include "support/errors.h"
#include "support/text_compare.h"

namespace halyard {
namespace {

// There is no sizing border and no maximize box, so the window's size is set by the program,
// through SetView.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = 0;
constexpr wchar_t kDesignFace[] = L"MS Sans Serif";

constexpr UINT kCloseNow = WM_APP + 1;  // a close asked for during a run, once it is over
constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT_PTR kNumberBoxClicks = 1;  // the subclass of the three number boxes
// A combo box's window reaches below its field by its list; the design gives the field alone.
constexpr int kVisibleItems = 8;
// 8 * 13 + 2 = 106 pixels. CreateControl and SetGeometry both add it to a combo box's height, so
// that the open list has its room.
constexpr int kListHeight = kVisibleItems * 13 + 2;
constexpr LPARAM kHintWidth = 640;  // a hint of several lines breaks only where its text does

// Both kinds keep their entries in itemBytes beside the control's own list.
bool IsComboBox(WidgetKind kind) {
  return kind == WidgetKind::kDropDownList || kind == WidgetKind::kDropDown;
}

// The answer is where the window stands now, scrolling included; Geometry adds the scroll position
// back.
Rect PlaceInParent(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

// Windows replaces a face it lacks without failing, so the name asked for proves nothing. The
// device context tells which face is really in use.
std::wstring FaceOf(HFONT font) {
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE]{};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return face;
}

int TextWidth(HFONT font, const std::wstring& text) {
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return extent.cx;
}

// Sizes a combo box's field to the design's height, whatever the font makes of it. The field's
// height and the window's differ by the frame, which each system draws its own way: measured,
// not assumed.
void FitComboField(HWND combo, int height) {
  // The index -1 stands for the field rather than the entries of the list.
  LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (field == CB_ERR) return;
  // Each try corrects the field by what the window is off: a window of 24 where 21 is wanted takes
  // a field of 18 to 15. The limit of four ends the loop with a combo box that does not settle on
  // the height.
  for (int tries = 0; tries < 4; ++tries) {
    RECT place{};
    GetWindowRect(combo, &place);
    const int now = place.bottom - place.top;
    if (now == height) return;
    field += height - now;
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

SYSTEMTIME SystemTimeOf(CalendarDate date) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(date.year);
  time.wMonth = static_cast<WORD>(date.month);
  time.wDay = static_cast<WORD>(date.day);
  return time;
}

}  // namespace

// Construction.

WinMainWindow::WinMainWindow(HINSTANCE instance, FormServices services)
    : dialogs_(services.dialogs),
      formWidth_(MainWindowDescription().clientWidth),
      formHeight_(MainWindowDescription().clientHeight) {
  // The class has to exist before CreateControls makes the first group box.
  RegisterGroupBoxClass(instance);
  // The two arguments are indexes of system metrics, not sizes in pixels.
  const auto icon = [instance](int width, int height) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                         GetSystemMetrics(width), GetSystemMetrics(height),
                                         LR_DEFAULTCOLOR));
  };
  RegisterWindowClass(instance, kMainWindowClass, Procedure, icon(SM_CXICON, SM_CYICON),
                      icon(SM_CXSMICON, SM_CYSMICON));
  const WindowDescription& design = MainWindowDescription();
  // The design gives the client area, and the frame is added around it.
  RECT frame{0, 0, design.clientWidth, design.clientHeight};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  CreateWindowExW(kWindowExStyle, kMainWindowClass, Wide(design.caption).c_str(), kWindowStyle,
                  design.left, design.top, frame.right - frame.left, frame.bottom - frame.top,
                  nullptr, nullptr, instance, this);
  // Procedure sets window_ early in the creation and clears it at WM_NCDESTROY, so a creation that
  // breaks off partway leaves it null as well.
  if (!window_)
    throw HalyardError("The window could not be created, error " + ErrorCodeText(GetLastError()));
  // The order counts: CreateControl sends the fonts to the controls, and AddTooltips needs the
  // controls' windows.
  ChooseFonts();
  CreateControls(instance);
  AddTooltips(instance);

  // The progress text ends before Help, as far from it as the label stands from Stop.
  const Rect status = Geometry("LabelStatus");
  // With Stop ending at 190, the label at 200 and Help at 600, the gap is 10 and the label may
  // grow to 600 - 10 - 200 = 390 pixels.
  const int gap = status.left - Geometry("ButtonStop").Right();
  status_ = std::make_unique<StatusLabel>(Named("LabelStatus")->window,
                                          Geometry("ButtonHelp").left - gap - status.left, window_,
                                          kStatusTimer);
  // Done before the form exists, so the lists are there for its constructor. OnCommand drops
  // notifications as long as form_ is null.
  FillDesignLists(*this);
  // The window's own dialog is used when the caller has not supplied another way of showing the
  // runs.
  if (!services.showRuns)
    services.showRuns = [this](RunsView& view) { ShowRunsDialog(view, window_, font_); };
  // The form comes last because it receives this window and may use its controls, lists and status
  // label at once.
  form_ = std::make_unique<TForm5>(*this, *this, std::move(services));
}

WinMainWindow::~WinMainWindow() {
  form_.reset();  // FormDestroy first: the form's logic never outlives the controls it reads
  // After an ordinary close window_ is already null. The icon and the fonts are deleted after the
  // window, since its controls use them until then.
  if (window_) DestroyWindow(window_);
  if (folderIcon_) DestroyIcon(folderIcon_);
  if (boldFont_) DeleteObject(boldFont_);
  if (font_) DeleteObject(font_);
}

// "MS Sans Serif" at the design's height where the desktop has it; otherwise the face of the
// desktop's message boxes, at the same height, so that the captions keep to the design's places.
void WinMainWindow::ChooseFonts() {
  LOGFONTW chosen{};
  // A negative height asks for the height of the characters themselves, without the leading above
  // them.
  chosen.lfHeight = -MainWindowDescription().fontPixelSize;
  chosen.lfWeight = FW_NORMAL;
  chosen.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(chosen.lfFaceName, kDesignFace, LF_FACESIZE - 1);
  font_ = CreateFontIndirectW(&chosen);
  // Success of the call is not enough, as a missing face is silently replaced; hence the
  // comparison of names, without regard to case.
  if (!font_ || _wcsicmp(FaceOf(font_).c_str(), kDesignFace) != 0) {
    if (font_) DeleteObject(font_);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      chosen = metrics.lfMessageFont;
    } else {
      GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof chosen, &chosen);
    }
    // The system's font brings its own height, width and weight. A width of 0 lets Windows take
    // the one that suits the new height.
    chosen.lfHeight = -MainWindowDescription().fontPixelSize;
    chosen.lfWidth = 0;
    chosen.lfWeight = FW_NORMAL;
    font_ = CreateFontIndirectW(&chosen);
  }
  // chosen still describes the font settled on above, so the bold one has the same face and
  // height.
  chosen.lfWeight = FW_BOLD;
  boldFont_ = CreateFontIndirectW(&chosen);
}

void WinMainWindow::CreateControls(HINSTANCE instance) {
  const std::span<const ControlDescription> designs = MainFormControls();
  // Sized once before the loop, so entries not reached yet are present with a null window. A
  // parent must come before its children in the design, and a number box before its up-down,
  // because CreateControl looks both up among the windows already made.
  items_.resize(designs.size());
  for (std::size_t k = 0; k < designs.size(); ++k) {
    items_[k].design = &designs[k];
    items_[k].window = CreateControl(instance, k);
    if (!items_[k].window) {
      throw HalyardError("The control " + std::string(designs[k].name) +
                         " could not be created, error " + ErrorCodeText(GetLastError()));
    }
  }
  // Ties each Control value to its entry by name. A name absent from the design stops the
  // construction here instead of surfacing at some later access.
  for (int k = 0; k < kControlCount; ++k) {
    const char* name = ControlName(static_cast<Control>(k));
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const Item& item) { return item.design->name == name; });
    if (found == items_.end()) throw HalyardError(std::string("The form has no control ") + name);
    indexOf_[static_cast<std::size_t>(k)] = static_cast<std::size_t>(found - items_.begin());
  }
}

// Gives null when the window cannot be made, and CreateControls turns that into an error with the
// control's name. The first switch chooses class and styles; the second does what needs a window.
HWND WinMainWindow::CreateControl(HINSTANCE instance, std::size_t index) {
  const ControlDescription& c = *items_[index].design;
  const HWND parent = c.parent.empty() ? window_ : Named(c.parent)->window;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  // A negative tab number means no tab stop. Boxes and up-downs are none either, whatever number
  // they have.
  if (c.tab >= 0 && c.kind != WidgetKind::kGroupBox && c.kind != WidgetKind::kUpDown)
    style |= WS_TABSTOP;
  if (c.flags & kDisabled) style |= WS_DISABLED;
  const wchar_t* type = WC_BUTTONW;
  int height = c.height;
  switch (c.kind) {
    case WidgetKind::kLabel:
      type = WC_STATICW;
      style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
      // A static control reports clicks only with this style, so it is set where the form has a
      // handler for them.
      if (TForm5::ClickHandler(c.name)) style |= SS_NOTIFY;
      break;
    case WidgetKind::kGroupBox:
      type = kGroupBoxClass;
      // Keeps the box from painting over the controls it holds.
      style |= WS_CLIPCHILDREN;
      exStyle |= WS_EX_CONTROLPARENT;
      break;
    case WidgetKind::kEdit:
      type = WC_EDITW;
      style |= ES_AUTOHSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case WidgetKind::kDropDownList:
      type = WC_COMBOBOXW;
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      height += kListHeight;
      break;
    case WidgetKind::kDropDown:
      type = WC_COMBOBOXW;
      style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
      if (c.name == ControlName(Control::OUTPRINTER)) style |= CBS_SORT;  // kept in AddItem
      height += kListHeight;
      break;
    case WidgetKind::kRadio: {
      style |= BS_AUTORADIOBUTTON;
      // Each box is one group: its first radio button begins it, and no other control of the
      // box begins another.
      const auto all = MainFormControls();
      const auto first = std::find_if(all.begin(), all.end(), [&](const ControlDescription& d) {
        return d.kind == WidgetKind::kRadio && d.parent == c.parent;
      });
      // The entries are compared by address, which works because both refer to the same table.
      if (&*first == &c) style |= WS_GROUP;
      break;
    }
    case WidgetKind::kCheck:
      style |= BS_AUTOCHECKBOX;
      break;
    case WidgetKind::kButton:
      style |= BS_PUSHBUTTON;
      break;
    case WidgetKind::kBitmapButton:
      style |= BS_PUSHBUTTON | BS_ICON;
      break;
    case WidgetKind::kUpDown:
      type = UPDOWN_CLASSW;
      style |= UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
      break;
    case WidgetKind::kDatePicker:
      type = DATETIMEPICK_CLASSW;
      style |= DTS_SHORTDATEFORMAT | DTS_SHOWNONE;
      break;
  }
  // The id is the first id plus the index, which ItemOf turns back into the entry.
  const HWND control = CreateWindowExW(
      exStyle, type, Wide(c.caption).c_str(), style, c.left, c.top, c.width, height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)), instance, nullptr);
  if (!control) return nullptr;
  const HFONT font = (c.flags & kBold) ? boldFont_ : font_;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  switch (c.kind) {
    case WidgetKind::kLabel: {
      // A label is as wide as its text, from its left edge, at least as the design has it.
      const int width = TextWidth(font, Wide(c.caption));
      // A label designed 60 wide whose text measures 74 becomes 74 wide; a shorter text leaves it
      // at 60.
      if (width > c.width) MoveWindow(control, c.left, c.top, width, c.height, FALSE);
      break;
    }
    case WidgetKind::kEdit:
      // Typing stops at the length; the program may set any text. 0 lifts the default limit.
      SendMessageW(control, EM_SETLIMITTEXT, static_cast<WPARAM>(c.maxLength), 0);
      // An edit control sends no notice of a click, so the boxes that have a click handler get a
      // subclass that watches the mouse.
      if (TForm5::ClickHandler(c.name))
        SetWindowSubclass(control, EditProcedure, kNumberBoxClicks,
                          reinterpret_cast<DWORD_PTR>(this));
      break;
    case WidgetKind::kDropDownList:
    case WidgetKind::kDropDown:
      FitComboField(control, c.height);
      SendMessageW(control, CB_SETMINVISIBLE, kVisibleItems, 0);
      break;
    case WidgetKind::kRadio:
    case WidgetKind::kCheck:
      if (c.flags & kTicked) {
        SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        // selected repeats the state of a radio button so that RadioClicked can tell a new choice
        // from the old one. A check box does not need it.
        items_[index].selected = c.kind == WidgetKind::kRadio;
      }
      break;
    case WidgetKind::kBitmapButton:
      // One icon serves all such buttons. The button does not take it over, so the destructor
      // destroys it.
      if (!folderIcon_) folderIcon_ = MakeOpenFolderIcon();
      SendMessageW(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(folderIcon_));
      break;
    case WidgetKind::kUpDown:
      // No alignment style: the box and its arrows stand side by side where the design puts
      // them, and neither is moved or narrowed.
      if (const UpDownDescription* u = DescribedUpDown(c.name)) {
        // The box is attached first because setting the position writes the number into it, and
        // the range goes before the position because it limits what position is accepted.
        SendMessageW(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Named(u->associate)->window),
                     0);
        SendMessageW(control, UDM_SETRANGE32, static_cast<WPARAM>(u->minimum), u->maximum);
        SendMessageW(control, UDM_SETPOS32, 0, u->position);
      }
      break;
    case WidgetKind::kGroupBox:
    case WidgetKind::kButton:
    case WidgetKind::kDatePicker:
      break;
  }
  return control;
}

// Hints show for exactly the controls the design gives one.
void WinMainWindow::AddTooltips(HINSTANCE instance) {
  tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                              nullptr, instance, nullptr);
  // The window works without hints, so a failure here is no error; SetHint makes the same test.
  if (!tooltips_) return;
  for (const Item& item : items_) {
    if (item.design->hint.empty()) continue;
    std::wstring text = Wide(item.design->hint);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The first flag says that uId is a window handle. The second lets the tooltip watch the mouse
    // over that window itself, so no messages have to be passed on to it.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(item.window);
    tool.lpszText = text.data();
    SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void WinMainWindow::Show(int showCommand) {
  // Showing the window sends WM_SHOWWINDOW, through which the form hears of it.
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
}

// Messages.

void WinMainWindow::RunMessageLoop() {
  // The loop ends with the quit posted at WM_DESTROY, or when GetMessageW fails and gives -1.
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

// Handles what is waiting and returns without waiting for more. Clicks and keys taken here can
// start a handler while another is under way, which is what the count in Run allows for.
void WinMainWindow::ProcessPendingEvents() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The program is asked to end: the run stops after the batch under way, as on closing,
      // and the message loop sees the request again.
      PostQuitMessage(static_cast<int>(message.wParam));
      if (form_) form_->WindowClosing();
      // Going on would take the quit just posted out of the queue again, over and over.
      return;
    }
    Dispatch(message);
  }
}

// A key that TakeKey has used goes no further. Since it is not translated either, the focused
// control gets no character from it.
void WinMainWindow::Dispatch(MSG& message) {
  if (TakeKey(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

LRESULT CALLBACK WinMainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<WinMainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WinMainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A few messages come before WM_NCCREATE has stored the object.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  // This is the window's last message. Clearing both links keeps the destructor from destroying
  // the window a second time.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // An error escaping the handling of a message is shown by the standard error report, and the
  // window goes on.
  LRESULT result = 0;
  WithErrorReport(self->dialogs_, [&] { result = self->OnMessage(message, wParam, lParam); });
  return result;
}

LRESULT WinMainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // lParam is the control's window; commands from a menu or an accelerator have none and are
      // passed over.
      if (lParam) OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return 0;
    case WM_TIMER:
      // The label object is made after the window, so it is tested.
      if (wParam == kStatusTimer && status_) {
        status_->OnTimer();
        return 0;
      }
      break;
    case WM_SHOWWINDOW:
      if (wParam && form_) form_->WindowShown();
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The control that has the focus is noted as the window is left, so that the same one can
        // get it back.
        const HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) savedFocus_ = focus;
      } else {
        // A nonzero high word means that the window is minimized; the focus then comes back
        // through WM_SETFOCUS. Returning 0 keeps the default handling from giving the focus to the
        // window itself.
        if (!HIWORD(wParam) && savedFocus_ && IsWindow(savedFocus_)) SetFocus(savedFocus_);
        if (form_) form_->WindowActivated();
      }
      return 0;
    case WM_SETFOCUS:  // the window itself, as it comes back from the task bar
      if (savedFocus_ && IsWindow(savedFocus_)) SetFocus(savedFocus_);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The window's own bars; an up-down tells its steps with its own window in lParam.
      if (lParam) break;
      OnScroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      if (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VSCROLL) {
        constexpr int kWheelStep = 48;
        // A full notch is 120, which gives 120 * 48 / 120 = 48 pixels. The multiplication comes
        // first so that a finer wheel's 30 gives 12 and not 0. Turning the wheel away counts as
        // positive and moves the view up.
        ScrollTo(scrollX_, scrollY_ - GET_WHEEL_DELTA_WPARAM(wParam) * kWheelStep / WHEEL_DELTA);
        return 0;
      }
      break;
    case WM_PRINTCLIENT: {  // themed controls ask for the background behind them
      RECT client{};
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 0;
    }
    case WM_CLOSE:
      // A handler under way (a run, or one waiting for its dialog) still uses the window: it
      // goes once the last of them is over.
      if (form_) form_->WindowClosing();
      if (handlersUnderWay_ > 0) {
        // Run posts kCloseNow when the last handler has returned.
        closePending_ = true;
        return 0;
      }
      DestroyWindow(window_);
      return 0;
    case kCloseNow:
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // Ends RunMessageLoop; a nested ProcessPendingEvents posts the quit again for it.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void WinMainWindow::OnCommand(HWND control, UINT code) {
  // Notifications from windows that are not in items_ are ignored, as are those sent while the
  // form is being built or taken down.
  Item* item = ItemOf(control);
  if (!item || !form_) return;
  const ControlDescription& c = *item->design;
  switch (c.kind) {
    case WidgetKind::kButton:
    case WidgetKind::kBitmapButton:
      if (code == BN_CLICKED) {
        if (const TForm5::Handler handler = TForm5::ClickHandler(c.name)) Run(handler);
      }
      break;
    case WidgetKind::kLabel:
      if (code == STN_CLICKED) {
        if (const TForm5::Handler handler = TForm5::ClickHandler(c.name)) Run(handler);
      }
      break;
    case WidgetKind::kRadio:
      if (code == BN_CLICKED) RadioClicked(*item);
      break;
    case WidgetKind::kDropDownList:
      // Picked from the open list, or stepped to with the keys or the wheel while it is shut.
      if (code == CBN_SELENDOK ||
          (code == CBN_SELCHANGE && !SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0))) {
        if (const TForm5::Handler handler = TForm5::ClickHandler(c.name)) Run(handler);
      }
      break;
    default:
      break;
  }
}

// Keeps the last valid date the tester picked. Unticking the box brings no valid date and so
// leaves dateBehind_ as it was, for Date and SetChecked to use.
void WinMainWindow::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == Of(Control::DOCDATE).window && header.code == DTN_DATETIMECHANGE) {
    const auto& change = reinterpret_cast<const NMDATETIMECHANGE&>(header);
    if (change.dwFlags == GDT_VALID)
      dateBehind_ = {change.st.wYear, change.st.wMonth, change.st.wDay};
  }
}

LRESULT CALLBACK WinMainWindow::EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR self) {
  // A subclass has to be taken off before its window is gone.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, EditProcedure, kNumberBoxClicks);
  // The edit control does its own work first, so its caret and selection are settled before the
  // form's handler runs.
  const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
  if (message == WM_LBUTTONUP && IsWindowEnabled(edit)) {
    RECT client{};
    GetClientRect(edit, &client);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    auto* window = reinterpret_cast<WinMainWindow*>(self);
    const Item* item = window->ItemOf(edit);
    // The edit holds the mouse while the button is down, so the release can be reported from
    // outside it. Such a release is not a click.
    if (item && PtInRect(&client, at)) {
      if (const TForm5::Handler handler = TForm5::ClickHandler(item->design->name))
        window->Run(handler);
    }
  }
  return result;
}

// The count covers nesting: with a run under way it is 1, a click on Stop let in meanwhile makes
// it 2 and then 1 again, and a pending close still waits for the run. The close is posted rather
// than done here because the callers up the stack are still using the window.
void WinMainWindow::Run(TForm5::Handler handler) {
  if (!form_) return;
  ++handlersUnderWay_;
  form_->Handle(handler);
  --handlersUnderWay_;
  if (closePending_ && handlersUnderWay_ == 0) {
    closePending_ = false;
    PostMessageW(window_, kCloseNow, 0, 0);
  }
}

// Radio buttons. Windows tells of a click on one, and also of the focus coming to one that is
// not selected; the handler runs only when the click makes it the group's choice.

void WinMainWindow::RadioClicked(Item& radio) {
  // The button has checked itself by the time of the notice, while selected still tells how things
  // were before. Checked and not yet selected therefore means a new choice.
  if (SendMessageW(radio.window, BM_GETCHECK, 0, 0) != BST_CHECKED || radio.selected) return;
  Select(radio);
  if (const TForm5::Handler handler = TForm5::ClickHandler(radio.design->name)) Run(handler);
}

// The radio buttons with the same parent form a group. Setting the check from the program sends no
// click notice, so no handler runs; callers that want one run it themselves.
void WinMainWindow::Select(Item& radio) {
  for (Item& other : items_) {
    if (&other == &radio || other.design->kind != WidgetKind::kRadio ||
        other.design->parent != radio.design->parent)
      continue;
    other.selected = false;
    SendMessageW(other.window, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  radio.selected = true;
  SendMessageW(radio.window, BM_SETCHECK, BST_CHECKED, 0);
}

void WinMainWindow::MoveInRadioGroup(const Item& radio, bool forward) {
  std::vector<Item*> group;
  for (Item& item : items_) {
    if (item.design->kind == WidgetKind::kRadio && item.design->parent == radio.design->parent)
      group.push_back(&item);
  }
  // The keys follow the tab order and not the order of the design; equal numbers keep the design's
  // order.
  std::stable_sort(group.begin(), group.end(),
                   [](const Item* a, const Item* b) { return a->design->tab < b->design->tab; });
  const auto count = static_cast<int>(group.size());
  const int at = static_cast<int>(std::find(group.begin(), group.end(), &radio) - group.begin());
  for (int n = 1; n < count; ++n) {
    // The second % makes a negative remainder positive: in a group of three, one step back from 0
    // is (-1 + 3) % 3 = 2. n stays below the count, so the search ends before it comes back to the
    // start, and disabled buttons are skipped.
    Item& next =
        *group[static_cast<std::size_t>(((at + (forward ? n : -n)) % count + count) % count)];
    if (!IsWindowEnabled(next.window)) continue;
    savedFocus_ = next.window;
    SetFocus(next.window);
    // The change of focus may already have brought a click notice that made this button the
    // choice. Then selected is true and the handler is not run twice.
    if (!next.selected) {
      Select(next);
      if (const TForm5::Handler handler = TForm5::ClickHandler(next.design->name)) Run(handler);
    }
    return;
  }
}

// The keys. Tab and Shift+Tab go along the form's tab order; Enter presses the focused push
// button and nothing else; Esc stops a run; the arrow keys choose within a group of radio
// buttons. An open list (a combo box's, the date's calendar) keeps its own keys.

bool WinMainWindow::TakeKey(const MSG& message) {
  // Combinations with Alt arrive as another message and pass by untouched.
  if (message.message != WM_KEYDOWN || !form_ || !window_) return false;
  // Keys meant for another window, a dialog's for instance, are left alone.
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const HWND focus = GetFocus();
  // In an editable combo box the focus is in a child of the combo box, so the control is found by
  // way of its parents.
  const Item* focused = ControlHolding(focus);
  switch (message.wParam) {
    case VK_TAB: {
      if (control) return false;
      const std::string to = form_->NextTabStop(Focused(), GetKeyState(VK_SHIFT) >= 0);
      // With nowhere to go the key is still taken, so the focused control does not see it.
      if (to.empty()) return true;
      Focus(to);
      // What the tester comes to by Tab is selected whole, ready to be typed over.
      const Item& reached = *Named(to);
      ScrollIntoView(reached);
      if (reached.design->kind == WidgetKind::kEdit) {
        SendMessageW(reached.window, EM_SETSEL, 0, -1);
      } else if (reached.design->kind == WidgetKind::kDropDown) {
        SendMessageW(reached.window, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
      }
      return true;
    }
    case VK_RETURN:
      if (ListOpen(focus)) return false;
      if (focused && focused->window == focus &&
          (focused->design->kind == WidgetKind::kButton ||
           focused->design->kind == WidgetKind::kBitmapButton) &&
          IsWindowEnabled(focus))
        SendMessageW(focus, BM_CLICK, 0, 0);
      return true;
    case VK_ESCAPE:
      if (ListOpen(focus)) return false;
      // This handler runs on top of the run it stops, from within that run's ProcessPendingEvents.
      if (form_->Running()) Run(&TForm5::ButtonStopClick);
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      // The focused window must be the radio button itself. In other controls the arrows keep
      // their usual work, such as moving the caret.
      if (control || !focused || focused->window != focus ||
          focused->design->kind != WidgetKind::kRadio)
        return false;
      MoveInRadioGroup(*focused, message.wParam == VK_DOWN || message.wParam == VK_RIGHT);
      return true;
    default:
      return false;
  }
}

// The picker has a calendar window just while it is dropped down, so the handle answers the
// question. Controls of other kinds have no list to open.
bool WinMainWindow::ListOpen(HWND focus) const {
  const Item* item = ControlHolding(focus);
  if (!item) return false;
  if (IsComboBox(item->design->kind))
    return SendMessageW(item->window, CB_GETDROPPEDSTATE, 0, 0) != 0;
  if (item->design->kind == WidgetKind::kDatePicker)
    return SendMessageW(item->window, DTM_GETMONTHCAL, 0, 0) != 0;
  return false;
}

// Finding controls.

WinMainWindow::Item* WinMainWindow::Named(std::string_view name) {
  // Entries without a window do not count, so during construction a name is found once its control
  // has been made.
  for (Item& item : items_)
    if (item.window && item.design->name == name) return &item;
  return nullptr;
}

const WinMainWindow::Item* WinMainWindow::Named(std::string_view name) const {
  return const_cast<WinMainWindow*>(this)->Named(name);
}

WinMainWindow::Item* WinMainWindow::ItemOf(HWND window) {
  if (!window) return nullptr;
  const int index = GetDlgCtrlID(window) - kFirstControlId;
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return nullptr;
  Item& item = items_[static_cast<std::size_t>(index)];
  // The id alone is not proof, since a window made by someone else can carry an id in the same
  // range; the handle decides.
  return item.window == window ? &item : nullptr;
}

// Climbs from a window to the first ancestor that is a control of the form, itself included: from
// the edit inside a combo box to the combo box. It gives null for the main window itself.
const WinMainWindow::Item* WinMainWindow::ControlHolding(HWND window) const {
  auto* self = const_cast<WinMainWindow*>(this);
  for (; window && window != window_; window = GetParent(window)) {
    if (const Item* item = self->ItemOf(window)) return item;
  }
  return nullptr;
}

// The form seam.

std::string WinMainWindow::Text(Control control) const {
  // The label may show the text with its middle cut out, so the whole text comes from the
  // StatusLabel.
  if (control == Control::LabelStatus) return status_->Text();
  const Item& item = Of(control);
  switch (item.design->kind) {
    case WidgetKind::kDropDownList: {
      // The bytes come from itemBytes, at the same index as in the control, so they are exactly
      // those given to AddItem and not converted back. No selection gives an empty text.
      const LRESULT at = SendMessageW(item.window, CB_GETCURSEL, 0, 0);
      if (at < 0 || static_cast<std::size_t>(at) >= item.itemBytes.size()) return {};
      return item.itemBytes[static_cast<std::size_t>(at)];
    }
    case WidgetKind::kDatePicker:
    case WidgetKind::kUpDown:
      return {};
    default:
      return Bytes(WindowText(item.window));
  }
}

void WinMainWindow::SetText(Control control, std::string_view text) {
  if (control == Control::LabelStatus) return status_->SetText(text);
  Item& item = Of(control);
  switch (item.design->kind) {
    case WidgetKind::kDropDownList: {
      // A drop-down list can show just what is in it. The first equal entry is selected, and a
      // text it lacks clears the selection through -1. The form's handler does not run, as a
      // selection set by the program sends no notice.
      const auto found = std::find(item.itemBytes.begin(), item.itemBytes.end(), text);
      const WPARAM at = found == item.itemBytes.end()
                            ? static_cast<WPARAM>(-1)
                            : static_cast<WPARAM>(found - item.itemBytes.begin());
      SendMessageW(item.window, CB_SETCURSEL, at, 0);
      break;
    }
    case WidgetKind::kDatePicker:
    case WidgetKind::kUpDown:
      break;
    default:
      SetWindowTextW(item.window, Wide(text).c_str());
      break;
  }
}

// For the date picker this is the tick beside the date, which the control reports as a valid time
// or none. Kinds that cannot be checked answer false.
bool WinMainWindow::Checked(Control control) const {
  const Item& item = Of(control);
  switch (item.design->kind) {
    case WidgetKind::kDatePicker: {
      SYSTEMTIME time{};
      return SendMessageW(item.window, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) ==
             GDT_VALID;
    }
    case WidgetKind::kRadio:
    case WidgetKind::kCheck:
      return SendMessageW(item.window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    default:
      return false;
  }
}

void WinMainWindow::SetChecked(Control control, bool checked) {
  Item& item = Of(control);
  switch (item.design->kind) {
    case WidgetKind::kDatePicker: {
      // Unticking is given a date too, which some implementations of the picker insist on.
      SYSTEMTIME time = SystemTimeOf(dateBehind_);
      SendMessageW(item.window, DTM_SETSYSTEMTIME, checked ? GDT_VALID : GDT_NONE,
                   reinterpret_cast<LPARAM>(&time));
      break;
    }
    case WidgetKind::kRadio:
      // Checking goes through Select so that the rest of the group is unchecked. Unchecking
      // touches this button alone and can leave the group without a choice.
      if (checked) {
        Select(item);
      } else {
        item.selected = false;
        SendMessageW(item.window, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      break;
    case WidgetKind::kCheck:
      SendMessageW(item.window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default:
      break;
  }
}

int WinMainWindow::ItemIndex(Control control) const {
  const Item& item = Of(control);
  if (!IsComboBox(item.design->kind)) return -1;
  return static_cast<int>(SendMessageW(item.window, CB_GETCURSEL, 0, 0));
}

void WinMainWindow::SetItemIndex(Control control, int index) {
  Item& item = Of(control);
  if (!IsComboBox(item.design->kind)) return;
  // The sign is tested before the cast. An index outside the list, -1 among them, clears the
  // selection.
  const bool inside = index >= 0 && static_cast<std::size_t>(index) < item.itemBytes.size();
  SendMessageW(item.window, CB_SETCURSEL,
               inside ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

std::vector<std::string> WinMainWindow::Items(Control control) const {
  return Of(control).itemBytes;
}

void WinMainWindow::ClearItems(Control control) {
  Item& item = Of(control);
  if (!IsComboBox(item.design->kind)) return;
  // Emptying the list keeps the typed text of an editable one.
  const std::wstring text = WindowText(item.window);
  // The control's list and itemBytes must be emptied together, because an index into one is used
  // in the other.
  SendMessageW(item.window, CB_RESETCONTENT, 0, 0);
  if (item.design->kind == WidgetKind::kDropDown) SetWindowTextW(item.window, text.c_str());
  item.itemBytes.clear();
}

// The place is worked out here and the entry inserted exactly there, so that both lists keep the
// same order; leaving the sorting to the control could order them differently. With "alpha" and
// "Gamma" present, "beta" goes to index 1, and an equal text goes after those already there.
void WinMainWindow::AddItem(Control control, std::string_view text) {
  Item& item = Of(control);
  if (!IsComboBox(item.design->kind)) return;
  std::size_t at = item.itemBytes.size();
  if (control == Control::OUTPRINTER) {  // a sorted list, alphabetical without regard to case
    at = 0;
    while (at < item.itemBytes.size() && !TextLess(text, item.itemBytes[at])) ++at;
  }
  SendMessageW(item.window, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  item.itemBytes.insert(item.itemBytes.begin() + static_cast<std::ptrdiff_t>(at),
                        std::string(text));
}

// An unticked picker has no date to give, so the one remembered is returned.
CalendarDate WinMainWindow::Date(Control control) const {
  const Item& item = Of(control);
  if (item.design->kind != WidgetKind::kDatePicker) return {};
  SYSTEMTIME time{};
  if (SendMessageW(item.window, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID)
    return {time.wYear, time.wMonth, time.wDay};
  return dateBehind_;
}

// The date stays behind an unticked box: set, then unticked again.
void WinMainWindow::SetDate(Control control, CalendarDate date) {
  Item& item = Of(control);
  if (item.design->kind != WidgetKind::kDatePicker) return;
  // Read before the date is set, because setting a date also ticks the box.
  const bool ticked = Checked(control);
  dateBehind_ = date;
  SYSTEMTIME time = SystemTimeOf(date);
  SendMessageW(item.window, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
  if (!ticked)
    SendMessageW(item.window, DTM_SETSYSTEMTIME, GDT_NONE, reinterpret_cast<LPARAM>(&time));
}

bool WinMainWindow::Enabled(Control control) const {
  // Tells of the control's own state: one inside a disabled box still counts as enabled.
  return IsWindowEnabled(Of(control).window) != FALSE;
}

void WinMainWindow::SetEnabled(Control control, bool enabled) {
  EnableWindow(Of(control).window, enabled ? TRUE : FALSE);
}

void WinMainWindow::RedrawNow(Control control) {
  if (control == Control::LabelStatus) return status_->RedrawNow();
  // The painting is done before the call returns, so it shows even when a handler keeps the
  // message loop waiting. The children are included for controls made of several windows.
  RedrawWindow(Of(control).window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void WinMainWindow::ShowMessage(std::string_view message) {
  dialogs_.Message(kApplicationTitle, message, Dialogs::Icon::kError);
}

// The window seam.

Rect WinMainWindow::Geometry(std::string_view control) const {
  // The place is given as if the form were not scrolled: a control 100 from the top of the view
  // with scrollY_ at 48 stands at 148. An unknown name gives an empty rectangle.
  const Item* item = Named(control);
  if (!item) return {};
  Rect place = PlaceInParent(item->window);
  if (OnForm(*item)) {
    place.left += scrollX_;
    place.top += scrollY_;
  }
  return place;
}

// The reverse of Geometry: the scroll position is taken off again, and a combo box gets the room
// for its list on top of the height given.
void WinMainWindow::SetGeometry(std::string_view control, const Rect& place) {
  const Item* item = Named(control);
  if (!item) return;
  const int extra = IsComboBox(item->design->kind) ? kListHeight : 0;
  const int dx = OnForm(*item) ? scrollX_ : 0, dy = OnForm(*item) ? scrollY_ : 0;
  MoveWindow(item->window, place.left - dx, place.top - dy, place.width, place.height + extra,
             TRUE);
}

// Changes the size of the form itself, whereas SetView changes how much of it is visible.
void WinMainWindow::SetClientSize(int width, int height) {
  formWidth_ = width;
  formHeight_ = height;
  SetView(width, height);
}

// The breadth of the bars shown is added to the client area, so the answer matches the size last
// given to SetView.
Rect WinMainWindow::View() const {
  RECT client{};
  GetClientRect(window_, &client);
  const auto style = GetWindowLongPtrW(window_, GWL_STYLE);
  return {0, 0, client.right + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0),
          client.bottom + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0)};
}

int WinMainWindow::ScrollBarBreadth() const {
  return GetSystemMetrics(SM_CXVSCROLL);
}

// The scroll bars stand outside the client area, inside the frame: the client area is the view
// without them.
void WinMainWindow::SetView(int width, int height) {
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
  // A bar takes room and can make the other one necessary. For a form of 600 by 400 in a view of
  // 600 by 390, the height calls for the vertical bar; its 17 pixels leave too little width, so
  // the horizontal one follows. A bar once needed is not dropped again, which is why two rounds
  // suffice.
  bool beside = height < formHeight_, below = width < formWidth_;
  for (int round = 0; round < 2; ++round) {
    beside = beside || height < formHeight_ + (below ? barHeight : 0);
    below = below || width < formWidth_ + (beside ? barWidth : 0);
  }
  const int shownWidth = width - (beside ? barWidth : 0);
  const int shownHeight = height - (below ? barHeight : 0);
  const auto bar = [&](int which, bool shown, int whole, int page, int at) {
    // This also changes the window's style bits, by which View, ScrollTo and the wheel know
    // whether a bar is there.
    ShowScrollBar(window_, which, shown ? TRUE : FALSE);
    if (!shown) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The maximum is the last pixel, not the count. A form of 400 with a page of 300 gives 0 to
    // 399, and the bar stops at 399 - 300 + 1 = 100, the same limit as in ScrollTo.
    info.nMax = whole - 1;
    info.nPage = static_cast<UINT>(page);
    info.nPos = at;
    SetScrollInfo(window_, which, &info, TRUE);
  };
  bar(SB_VERT, beside, formHeight_, shownHeight, scrollY_);
  bar(SB_HORZ, below, formWidth_, shownWidth, scrollX_);
  // The frame is what lies around the client area now, the bars shown included.
  RECT frame{}, client{};
  GetWindowRect(window_, &frame);
  GetClientRect(window_, &client);
  const int around = (frame.right - frame.left) - client.right;
  const int aboveAndBelow = (frame.bottom - frame.top) - client.bottom;
  SetWindowPos(window_, nullptr, 0, 0, shownWidth + around, shownHeight + aboveAndBelow,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ScrollTo(scrollX_, scrollY_);  // kept within what can now be scrolled
}

// Both positions are held between 0 and what does not fit, so callers may pass any number: a form
// 400 high in a client area of 300 scrolls from 0 to 100, and one that fits stays at 0.
void WinMainWindow::ScrollTo(int x, int y) {
  RECT client{};
  GetClientRect(window_, &client);
  x = std::clamp(x, 0, std::max(0, formWidth_ - static_cast<int>(client.right)));
  y = std::clamp(y, 0, std::max(0, formHeight_ - static_cast<int>(client.bottom)));
  if (x == scrollX_ && y == scrollY_) return;
  const int dx = x - scrollX_, dy = y - scrollY_;
  scrollX_ = x;
  scrollY_ = y;
  for (const Item& item : items_) {
    // What stands inside a box moves with the box, and moving it here too would shift it twice.
    if (!OnForm(item)) continue;
    const Rect place = PlaceInParent(item.window);
    SetWindowPos(item.window, nullptr, place.left - dx, place.top - dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VSCROLL) SetScrollPos(window_, SB_VERT, y, TRUE);
  if (GetWindowLongPtrW(window_, GWL_STYLE) & WS_HSCROLL) SetScrollPos(window_, SB_HORZ, x, TRUE);
  InvalidateRect(window_, nullptr, TRUE);
}

void WinMainWindow::OnScroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window_, bar, &info);
  constexpr int kLine = 16;
  int at = info.nPos;
  switch (request) {
    case SB_LINEUP:
      at -= kLine;
      break;
    case SB_LINEDOWN:
      at += kLine;
      break;
    case SB_PAGEUP:
      at -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      at += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The position is read from the bar because the message itself has room for just 16 bits of
      // it.
      at = info.nTrackPos;
      break;
    case SB_TOP:
      at = 0;
      break;
    case SB_BOTTOM:
      // This is beyond the last position that can be reached; ScrollTo brings it back.
      at = info.nMax;
      break;
    default:
      return;
  }
  if (bar == SB_VERT) {
    ScrollTo(scrollX_, at);
  } else {
    ScrollTo(at, scrollY_);
  }
}

// The place is taken in the main window's coordinates, so it works for controls inside boxes too.
// A control ending at 520 in a client area of 500 moves the view down by 520 + 4 - 500 = 24, and
// one that fits already moves nothing.
void WinMainWindow::ScrollIntoView(const Item& item) {
  RECT place{};
  GetWindowRect(item.window, &place);
  MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&place), 2);
  RECT client{};
  GetClientRect(window_, &client);
  constexpr int kMargin = 4;
  int x = scrollX_, y = scrollY_;
  if (place.bottom + kMargin > client.bottom) y += place.bottom + kMargin - client.bottom;
  if (place.top - kMargin < 0) y += place.top - kMargin;
  if (place.right + kMargin > client.right) x += place.right + kMargin - client.right;
  if (place.left - kMargin < 0) x += place.left - kMargin;
  ScrollTo(x, y);
}

Rect WinMainWindow::WorkAreaAt(int left, int top) const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // A point on no monitor gives an empty rectangle, so the caller can tell that the place is off
  // the screen. WorkArea takes the nearest monitor instead.
  const HMONITOR at = MonitorFromPoint(POINT{left, top}, MONITOR_DEFAULTTONULL);
  if (!at || !GetMonitorInfoW(at, &monitor)) return {};
  const RECT& work = monitor.rcWork;
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void WinMainWindow::SetAccessibleText(std::string_view control, std::string_view name,
                                      std::string_view description) {
  if (const Item* item = Named(control))
    halyard::SetAccessibleText(item->window, Wide(name), Wide(description));
}

// Reaches the direct children of the box. They are shown without being activated, so the focus
// stays where it is.
void WinMainWindow::ShowContents(std::string_view box, bool shown) {
  for (const Item& item : items_)
    if (item.design->parent == box) ShowWindow(item.window, shown ? SW_SHOWNA : SW_HIDE);
}

Rect WinMainWindow::Frame() const {
  RECT frame{};
  GetWindowRect(window_, &frame);
  return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

Rect WinMainWindow::WorkArea() const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) return {};
  const RECT& work = monitor.rcWork;
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void WinMainWindow::MoveFrame(int left, int top) {
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string WinMainWindow::Focused() const {
  HWND focus = GetFocus();
  // While another window is active the focus is not ours, and the control remembered from before
  // answers for it.
  if (!focus || (focus != window_ && !IsChild(window_, focus))) focus = savedFocus_;
  const Item* item = ControlHolding(focus);
  if (!item) return {};
  // An up-down counts as part of its number box, so the form hears the name of the box.
  if (item->design->kind == WidgetKind::kUpDown) {
    if (const UpDownDescription* u = DescribedUpDown(item->design->name))
      return std::string(u->associate);
  }
  return std::string(item->design->name);
}

// The control's tool is made again with the new text; its lines break where the text does.
void WinMainWindow::SetHint(std::string_view control, std::string_view text) {
  const Item* item = Named(control);
  if (!item || !tooltips_) return;
  std::wstring wide = Wide(text);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  // The window and this id together name the tool and must be the same as in AddTooltips, or the
  // old hint would not be found and removed.
  tool.uId = reinterpret_cast<UINT_PTR>(item->window);
  SendMessageW(tooltips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // An empty text leaves the control without a hint.
  if (wide.empty()) return;
  tool.lpszText = wide.data();
  // Line breaks in a hint take effect only once a maximum width has been set.
  SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, kHintWidth);
  SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void WinMainWindow::Focus(std::string_view control) {
  const Item* item = Named(control);
  if (!item) return;
  // The focus meant for an up-down goes to the number box it belongs to.
  if (item->design->kind == WidgetKind::kUpDown) {
    if (const UpDownDescription* u = DescribedUpDown(item->design->name))
      item = Named(u->associate);
  }
  // An inactive window takes the focus when it is active again; asking for it now would bring
  // the window to the front over the tester's other work.
  savedFocus_ = item->window;
  if (GetActiveWindow() == window_) SetFocus(item->window);
  ScrollIntoView(*item);
}

}  // namespace halyard
