#pragma once
// The desktop's own dialogs and services, through Qt, owned by the application's active window.

#include "platform/dialogs/dialogs.h"

namespace halyard {

class QtDialogs final : public Dialogs {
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
