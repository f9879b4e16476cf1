/*
 * Builds the window from plain child controls, fills them from a RunsView and turns clicks back
 * into calls on that view. Show creates and fills everything, disables the owner and then runs its
 * own message loop until closed_ is set. A verify runs inside the handler of its button, and its
 * progress callback calls Pump, so Cancel and Esc still get through meanwhile. ShowChoice,
 * ShowFindings and ShowManifest copy the view's state onto the controls and have to be called
 * after whatever changes that state.
 */
#include "form/win/runs_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form/application_title.h"
#include "form/win/win_text.h"
#include "form/win/window_class.h"

namespace halyard {
namespace {

// The width and height are those of the client area, to which Show adds the frame. Layout takes
// kRow as the height of a line of controls and kMargin as the gap between them.
constexpr int kWidth = 900, kHeight = 560, kMargin = 8, kRow = 24;

// One object serves one showing. The window keeps a bare pointer to it in GWLP_USERDATA, so the
// object must outlive the window, which Show destroys before it returns.
class RunsWindow {
 public:
  RunsWindow(RunsView& view, HWND owner, HFONT font) : view_(view), owner_(owner), font_(font) {}

  void Show();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  HWND Add(const wchar_t* type, const wchar_t* text, DWORD style, int id, int x, int y, int w,
           int h, DWORD exStyle = 0);
  HWND Control(int id) const { return GetDlgItem(window_, id); }
  void CreateControls();
  void Layout();
  void ShowManifest();
  void ShowRuns();
  void ShowChoice();
  void ShowFindings();
  void Verify();
  void Copy();
  void Tell(const Outcome& outcome);
  // Handles what waits in the queue, keys of the dialog included; never waits.
  void Pump();
  // Read from the edit at each call, so that the findings listed and the text copied go by the
  // same filter.
  std::string Filter() const { return Bytes(WindowText(Control(kRunsFilter))); }

  RunsView& view_;
  HWND owner_;
  HFONT font_;
  // Set by Procedure at WM_NCCREATE, so messages that arrive while CreateWindowExW is still at
  // work already find it.
  HWND window_ = nullptr;
  // Set at WM_CLOSE when no verify is under way. It ends the loop in Show; the window itself is
  // destroyed after that loop.
  bool closed_ = false;
};

// The width of 100 is provisional; FitColumns replaces it once the rows are in.
void AddColumns(HWND list, const std::vector<std::string>& titles) {
  for (std::size_t c = 0; c < titles.size(); ++c) {
    // The column structure takes a pointer to writable text, so the title is held in a local
    // string whose buffer outlives the message.
    std::wstring title = Wide(titles[c]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title.data();
    column.cx = 100;
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
}

// The first cell inserts the row and the others are set on it, so the order of the cells matters.
// Rows have to be filled from 0 upwards, as the list puts a row inserted beyond its end at the
// end, where the later cells would miss it.
void FillRow(HWND list, int row, const std::vector<std::string>& cells) {
  for (std::size_t c = 0; c < cells.size(); ++c) {
    std::wstring text = Wide(cells[c]);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = static_cast<int>(c);
    item.pszText = text.data();
    SendMessageW(list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// Each column as wide as its widest cell and its title, the last one at least as wide as the
// room left of the list: an empty list still shows every title whole.
void FitColumns(HWND list, const std::vector<std::string>& titles) {
  constexpr int kTitlePadding = 16;  // the header's margins around a title
  int used = 0;
  for (std::size_t c = 0; c < titles.size(); ++c) {
    const std::wstring title = Wide(titles[c]);
    const int titleWidth = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                         reinterpret_cast<LPARAM>(title.c_str()))) +
                           kTitlePadding;
    // This automatic width measures the cells and not the header, so the title is measured apart
    // and the greater of the two is taken.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
    int width =
        std::max(titleWidth, static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0)));
    if (c + 1 == titles.size()) {
      RECT inside{};
      GetClientRect(list, &inside);
      // With 880 pixels inside the list and 600 used, the last column gets at least 280. When the
      // others already fill the list the difference is negative and the column keeps its own
      // width.
      width = std::max(width, static_cast<int>(inside.right) - used);
    }
    SendMessageW(list, LVM_SETCOLUMNWIDTH, c, width);
    used += width;
  }
}

// The search starts before the first row and gives -1 when nothing is selected; callers must test
// for that before they use the result as an index.
int Chosen(HWND list) {
  return static_cast<int>(
      SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

}  // namespace

void RunsWindow::Show() {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner_, GWLP_HINSTANCE));
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  RegisterWindowClass(instance, kRunsWindowClass, Procedure);
  RECT frame{0, 0, kWidth, kHeight};
  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  // The rectangle grows outwards from the client area, so left and top turn negative: a frame of 8
  // at the sides gives -8 and 908, a width of 916. Hence the subtractions in the call below.
  AdjustWindowRectEx(&frame, kStyle, FALSE, WS_EX_DLGMODALFRAME);
  RECT ownerFrame{};
  GetWindowRect(owner_, &ownerFrame);
  // The last argument reaches Procedure as lpCreateParams and ties the window to this object. The
  // result is not needed, since window_ is set by then.
  CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kRunsWindowClass, kRunsWindowTitle,
                  kStyle, ownerFrame.left + 24, ownerFrame.top + 24, frame.right - frame.left,
                  frame.bottom - frame.top, owner_, nullptr, instance, this);
  if (!window_) return;
  CreateControls();
  Layout();
  ShowManifest();
  ShowRuns();
  ShowFindings();
  // Disabling the owner is what makes the window modal. It comes after the filling, so the early
  // return above leaves the owner enabled.
  EnableWindow(owner_, FALSE);
  ShowWindow(window_, SW_SHOW);
  SetFocus(Control(kRunsList));
  MSG message{};
  while (!closed_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The loop has taken the request to end the program out of the queue. It is posted again so that
  // the loop outside this one ends too.
  if (message.message == WM_QUIT) PostQuitMessage(static_cast<int>(message.wParam));
  // The owner must be enabled before this window goes, because Windows would otherwise pass the
  // activation to some other window.
  EnableWindow(owner_, TRUE);
  SetActiveWindow(owner_);
  if (IsWindow(window_)) DestroyWindow(window_);
}

// The child id travels in the menu argument, where Control and WM_COMMAND find it again. Without a
// font the control keeps the system's default.
HWND RunsWindow::Add(const wchar_t* type, const wchar_t* text, DWORD style, int id, int x, int y,
                     int w, int h, DWORD exStyle) {
  const HWND control = CreateWindowExW(
      exStyle, type, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)), nullptr);
  if (font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

// The order of creation is the order in which Tab visits the controls, since IsDialogMessageW
// follows it. They are made with no size, and Layout places them afterwards.
void RunsWindow::CreateControls() {
  Add(L"Button", L"Write a manifest of each run into", BS_AUTOCHECKBOX | WS_TABSTOP,
      kRunsManifestOn, 0, 0, 0, 0);
  Add(L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, kRunsManifestFolder, 0, 0, 0, 0,
      WS_EX_CLIENTEDGE);
  Add(L"Button", L"...", BS_PUSHBUTTON | WS_TABSTOP, kRunsManifestChoose, 0, 0, 0, 0);
  const HWND runs = Add(WC_LISTVIEWW, L"",
                        LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP | WS_BORDER,
                        kRunsList, 0, 0, 0, 0);
  SendMessageW(runs, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  AddColumns(runs, RunsView::RunColumns());
  Add(L"Button", L"Verify", BS_PUSHBUTTON | WS_TABSTOP, kRunsVerify, 0, 0, 0, 0);
  Add(PROGRESS_CLASSW, L"", 0, kRunsProgress, 0, 0, 0, 0);
  Add(L"Static", L"", SS_LEFT, kRunsProgressText, 0, 0, 0, 0);
  Add(L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, kRunsCancel, 0, 0, 0, 0);
  Add(L"Edit", L"", ES_AUTOHSCROLL | WS_TABSTOP, kRunsFilter, 0, 0, 0, 0, WS_EX_CLIENTEDGE);
  // TRUE keeps the cue visible while the empty edit has the focus.
  SendMessageW(Control(kRunsFilter), EM_SETCUEBANNER, TRUE,
               reinterpret_cast<LPARAM>(L"Filter the findings"));
  Add(L"Button", L"Copy", BS_PUSHBUTTON | WS_TABSTOP, kRunsCopy, 0, 0, 0, 0);
  const HWND findings =
      Add(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP | WS_BORDER, kRunsFindings,
          0, 0, 0, 0);
  SendMessageW(findings, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  AddColumns(findings, RunsView::FindingColumns());
  Add(L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, kRunsVerdict, 0, 0, 0, 0);
  Add(L"Button", L"Close", BS_PUSHBUTTON | WS_TABSTOP, kRunsClose, 0, 0, 0, 0);
}

// The fixed rows are taken off first, and the two lists share the rest two to three. A client area
// of 900 by 560 gives w = 884, bottom = 552 and 40 for y below the first row; lists is 552 - 40 -
// 128 = 384, so the runs get 153 and the findings 231. The verdict then stands at 504 and Close at
// 528.
void RunsWindow::Layout() {
  RECT client{};
  GetClientRect(window_, &client);
  const int w = client.right - 2 * kMargin, bottom = client.bottom - kMargin;
  auto place = [&](int id, int x, int y, int width, int height) {
    MoveWindow(Control(id), x, y, width, height, TRUE);
  };
  int y = kMargin;
  place(kRunsManifestOn, kMargin, y, 220, kRow);
  place(kRunsManifestFolder, kMargin + 224, y, w - 224 - 32, kRow - 2);
  place(kRunsManifestChoose, kMargin + w - 28, y, 28, kRow - 2);
  y += kRow + kMargin;
  const int lists = bottom - y - 4 * (kRow + kMargin);
  const int runsHeight = lists * 2 / 5;
  place(kRunsList, kMargin, y, w, runsHeight);
  y += runsHeight + kMargin;
  place(kRunsVerify, kMargin, y, 80, kRow);
  place(kRunsProgress, kMargin + 88, y + 4, 200, kRow - 8);
  place(kRunsProgressText, kMargin + 296, y + 4, w - 296 - 88, kRow - 4);
  place(kRunsCancel, kMargin + w - 80, y, 80, kRow);
  y += kRow + kMargin;
  place(kRunsFilter, kMargin, y, w - 88, kRow - 2);
  place(kRunsCopy, kMargin + w - 80, y, 80, kRow);
  y += kRow + kMargin;
  place(kRunsFindings, kMargin, y, w, lists - runsHeight);
  y += lists - runsHeight + kMargin;
  place(kRunsVerdict, kMargin, y, w, kRow - 4);
  place(kRunsClose, kMargin + w - 80, bottom - kRow, 80, kRow);
}

void RunsWindow::ShowManifest() {
  SendMessageW(Control(kRunsManifestOn), BM_SETCHECK,
               view_.ManifestOn() ? BST_CHECKED : BST_UNCHECKED, 0);
  SetWindowTextW(Control(kRunsManifestFolder), Wide(view_.ManifestFolder()).c_str());
}

// Refills the list and selects its last run. ShowChoice is called at the end as well, because an
// empty list selects nothing and so sends no notice of a selection.
void RunsWindow::ShowRuns() {
  const HWND list = Control(kRunsList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (std::size_t k = 0; k < view_.RunCount(); ++k)
    FillRow(list, static_cast<int>(k), view_.RunRow(k));
  FitColumns(list, RunsView::RunColumns());
  // RunCount() - 1 is unsigned and would wrap round for an empty list.
  if (view_.RunCount() > 0) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, view_.RunCount() - 1, reinterpret_cast<LPARAM>(&item));
  }
  ShowChoice();
}

// Sets what can be used from two facts, the row chosen and whether a verify is under way. The row
// is tested before the cast, since -1 would become a huge index.
void RunsWindow::ShowChoice() {
  const int row = Chosen(Control(kRunsList));
  const bool running = view_.Verifying();
  EnableWindow(Control(kRunsVerify),
               !running && row >= 0 && view_.CanVerify(static_cast<std::size_t>(row)));
  EnableWindow(Control(kRunsCancel), running);
  EnableWindow(Control(kRunsList), !running);
  EnableWindow(Control(kRunsManifestOn), !running);
  EnableWindow(Control(kRunsManifestChoose), !running);
  ShowWindow(Control(kRunsProgress), running ? SW_SHOW : SW_HIDE);
  ShowWindow(Control(kRunsProgressText), running ? SW_SHOW : SW_HIDE);
}

// Copy depends on there being a verify result, not on rows being shown, so it stays enabled when
// the filter hides all the findings.
void RunsWindow::ShowFindings() {
  const HWND list = Control(kRunsFindings);
  // Without this the list could repaint as rows go in. Turning redrawing on again does not paint
  // by itself, which is why the list is invalidated afterwards.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  const std::vector<const VerifyRow*> shown = view_.Shown(Filter());
  for (std::size_t k = 0; k < shown.size(); ++k)
    FillRow(list, static_cast<int>(k),
            {shown[k]->file, shown[k]->document, shown[k]->rule, shown[k]->reason});
  FitColumns(list, RunsView::FindingColumns());
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  const auto& last = view_.LastVerify();
  SetWindowTextW(Control(kRunsVerdict), last ? Wide(last->verdict).c_str() : L"");
  EnableWindow(Control(kRunsCopy), last.has_value());
}

void RunsWindow::Pump() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit goes back into the queue for the loop in Show, and the return is needed because
      // this loop would otherwise pick the same message up again.
      PostQuitMessage(static_cast<int>(message.wParam));
      view_.Cancel();
      return;
    }
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The view's Verify returns when the work is over, so the lines after it show the result. The
// callback uses first by reference, which holds because it is called within that time.
void RunsWindow::Verify() {
  const int row = Chosen(Control(kRunsList));
  if (row < 0 || !view_.CanVerify(static_cast<std::size_t>(row))) return;
  bool first = true;
  view_.Verify(static_cast<std::size_t>(row), [&](const verify::VerifyProgress& p) {
    // This waits for the first progress call because ShowChoice asks the view whether it is
    // verifying, and before the call to Verify the answer would still be no.
    if (first) {
      first = false;
      ShowChoice();
      SendMessageW(Control(kRunsFindings), LVM_DELETEALLITEMS, 0, 0);
      SetWindowTextW(Control(kRunsVerdict), L"");
      // ShowChoice has just disabled the button that was pressed, and a disabled control cannot
      // work with the keyboard.
      SetFocus(Control(kRunsCancel));
    }
    // The range is at least 1, so a run of no files still gives the bar a range that is not empty.
    SendMessageW(Control(kRunsProgress), PBM_SETRANGE32, 0,
                 static_cast<LPARAM>(std::max<std::uint64_t>(p.files, 1)));
    SendMessageW(Control(kRunsProgress), PBM_SETPOS, static_cast<WPARAM>(p.filesRead), 0);
    SetWindowTextW(Control(kRunsProgressText), Wide(ProgressText(p)).c_str());
    Pump();
  });
  ShowChoice();
  ShowFindings();
  SetFocus(Control(kRunsFindings));
}

// The text is made before the clipboard is opened, so other programs are shut out of it no longer
// than the hand-over takes.
void RunsWindow::Copy() {
  const std::wstring text = Wide(view_.CopyText(Filter()));
  if (!OpenClipboard(window_)) return;
  EmptyClipboard();
  // The closing zero is counted in: three characters take (3 + 1) * 2 = 8 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    // Once the clipboard has accepted the block it belongs to the system and must not be freed
    // here; a refused one is still ours.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

// The check box ticks itself on a click, before the view has agreed. ShowManifest therefore runs
// after a failure too and puts the box back to the view's setting.
void RunsWindow::Tell(const Outcome& outcome) {
  if (outcome.Failed())
    MessageBoxW(window_, Wide(outcome.Message()).c_str(), Wide(kApplicationTitle).c_str(),
                MB_OK | MB_ICONERROR);
  ShowManifest();
}

LRESULT CALLBACK RunsWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<RunsWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Some messages arrive before WM_NCCREATE, when no object is stored yet; they go to the default
  // handling.
  auto* self = reinterpret_cast<RunsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->OnMessage(message, wParam, lParam)
              : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT RunsWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_CLOSE:
      // A verify under way is cancelled; the window closes once it has ended.
      if (view_.Verifying()) {
        view_.Cancel();
        PostMessageW(window_, WM_CLOSE, 0, 0);
      } else {
        closed_ = true;
        // WM_CLOSE can be sent straight to the window while GetMessageW waits, and that call would
        // then go on waiting. The empty message makes it return, so the loop in Show sees closed_.
        PostMessageW(window_, WM_NULL, 0, 0);
      }
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // IsDialogMessageW turns Esc into a command with IDCANCEL, although no control here has that
      // id.
      if (id == IDCANCEL || id == kRunsClose) {
        if (view_.Verifying() && id == IDCANCEL) {
          view_.Cancel();  // Esc during a verify stops the verify
        } else {
          PostMessageW(window_, WM_CLOSE, 0, 0);
        }
      } else if (id == kRunsManifestOn && code == BN_CLICKED) {
        const bool on = SendMessageW(Control(kRunsManifestOn), BM_GETCHECK, 0, 0) == BST_CHECKED;
        Tell(view_.SwitchManifest(on));
      } else if (id == kRunsManifestChoose && code == BN_CLICKED) {
        Tell(view_.ChooseManifestFolder());
      } else if (id == kRunsVerify && code == BN_CLICKED) {
        Verify();
      } else if (id == kRunsCancel && code == BN_CLICKED) {
        view_.Cancel();
      } else if (id == kRunsCopy && code == BN_CLICKED) {
        Copy();
      } else if (id == kRunsFilter && code == EN_CHANGE) {
        ShowFindings();
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The list also sends this when a row loses its selection, so Verify is disabled again when
      // no row is chosen.
      if (header->idFrom == kRunsList && header->code == LVN_ITEMCHANGED) ShowChoice();
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void ShowRunsDialog(RunsView& view, HWND owner, HFONT font) {
  RunsWindow(view, owner, font).Show();
}

}  // namespace halyard
