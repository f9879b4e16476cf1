#pragma once
// The Windows desktop's own dialogs and services: message boxes, the common item dialog for
// folders, the shell's "open" and the message beep. Each box is owned by the thread's active
// window; with none active, every window of the thread waits for it all the same. The folder
// dialog needs COM, initialised apartment-threaded by the program's entry.

#include "platform/dialogs/dialogs.h"

namespace halyard {

class WinDialogs final : public Dialogs {
 public:
  void Message(std::string_view caption, std::string_view text, Icon icon) override;
  bool Confirm(std::string_view caption, std::string_view text) override;
  bool GoOnOrStop(std::string_view caption, std::string_view text) override;
  std::optional<std::string> ChooseFolder(std::string_view caption,
                                          std::string_view startFolder) override;
  bool OpenAddress(std::string_view address) override;
  void Beep() override;
};

}  // namespace halyard
