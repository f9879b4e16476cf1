#include "platform/dialogs/win_dialogs.h"

#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <cstdint>
#include <string>

#include "support/wide_text.h"

namespace halyard {
namespace {

// A COM interface held for the life of the object.
template <typename T>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (p_) p_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T** Put() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// A COM result as Windows writes one: eight hexadecimal digits.
std::string Hex(HRESULT result) {
  char digits[8];
  auto value = static_cast<std::uint32_t>(result);
  for (int k = 7; k >= 0; --k, value >>= 4) digits[k] = "0123456789ABCDEF"[value & 0xF];
  return std::string(digits, sizeof digits);
}

UINT IconFlag(Dialogs::Icon icon) {
  switch (icon) {
    case Dialogs::Icon::kError:
      return MB_ICONERROR;
    case Dialogs::Icon::kQuestion:
      return MB_ICONQUESTION;
    case Dialogs::Icon::kInformation:
      break;
  }
  return MB_ICONINFORMATION;
}

// The box is modal to the thread's active window; when another program is in front, to every
// window of this thread, so that the form cannot be used behind a pending question.
int ShowBox(std::string_view caption, std::string_view text, UINT flags) {
  const HWND owner = GetActiveWindow();
  flags |= owner ? MB_APPLMODAL : MB_TASKMODAL;
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

// The system's box has no buttons of other names: the hook names OK and Cancel of the next box
// this thread opens, as it is activated, and goes.
thread_local HHOOK namingHook = nullptr;

LRESULT CALLBACK NameGoOnAndStop(int code, WPARAM wParam, LPARAM lParam) {
  if (code != HCBT_ACTIVATE) return CallNextHookEx(namingHook, code, wParam, lParam);
  const HWND box = reinterpret_cast<HWND>(wParam);
  SetDlgItemTextW(box, IDOK, L"Go on");
  SetDlgItemTextW(box, IDCANCEL, L"Stop");
  UnhookWindowsHookEx(namingHook);
  namingHook = nullptr;
  return 0;
}

}  // namespace

void WinDialogs::Message(std::string_view caption, std::string_view text, Icon icon) {
  ShowBox(caption, text, MB_OK | IconFlag(icon));
}

bool WinDialogs::Confirm(std::string_view caption, std::string_view text) {
  return ShowBox(caption, text, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1) == IDOK;
}

// Cancel, which Esc and the close box also give, is Stop.
bool WinDialogs::GoOnOrStop(std::string_view caption, std::string_view text) {
  namingHook = SetWindowsHookExW(WH_CBT, NameGoOnAndStop, nullptr, GetCurrentThreadId());
  const int answer = ShowBox(caption, text, MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON1);
  if (namingHook) {
    UnhookWindowsHookEx(namingHook);
    namingHook = nullptr;
  }
  return answer == IDOK;
}

std::optional<std::string> WinDialogs::ChooseFolder(std::string_view caption,
                                                    std::string_view startFolder) {
  Held<IFileOpenDialog> dialog;
  HRESULT result = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(dialog.Put()));
  if (FAILED(result)) {
    // Without the dialog the tester would see nothing happen at all.
    Message(caption, "The folder chooser could not be opened, error 0x" + Hex(result),
            Icon::kError);
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  if (SUCCEEDED(dialog->GetOptions(&options)))
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(Wide(caption).c_str());
  if (!startFolder.empty()) {
    Held<IShellItem> start;
    if (SUCCEEDED(SHCreateItemFromParsingName(Wide(startFolder).c_str(), nullptr,
                                              IID_PPV_ARGS(start.Put()))))
      dialog->SetFolder(start.Get());
  }
  if (FAILED(dialog->Show(GetActiveWindow()))) return std::nullopt;  // cancelled, above all
  Held<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.Put()))) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
  std::string folder = Bytes(path);
  CoTaskMemFree(path);
  return folder;
}

bool WinDialogs::OpenAddress(std::string_view address) {
  const HINSTANCE done = ShellExecuteW(GetActiveWindow(), L"open", Wide(address).c_str(), nullptr,
                                       nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(done) > 32;
}

void WinDialogs::Beep() {
  MessageBeep(MB_ICONASTERISK);
}

}  // namespace halyard
