#pragma once
// Every dialog the window shows and every desktop service it asks for, behind one seam, so that
// the program uses the desktop's own and a test answers them without opening anything. Texts
// cross it as Windows-1253 bytes, as they cross the form seam; each desktop's implementation
// converts them for its own dialogs and owns them to its own window.

#include <optional>
#include <string>
#include <string_view>

namespace halyard {

class Dialogs {
 public:
  enum class Icon { kInformation, kError, kQuestion };

  virtual ~Dialogs() = default;

  // A message in a box with one OK button, waiting for it; its text can be selected and copied.
  virtual void Message(std::string_view caption, std::string_view text, Icon icon) = 0;
  // A question, with the question icon and the buttons OK and Cancel; true only for OK.
  virtual bool Confirm(std::string_view caption, std::string_view text) = 0;
  // A failure that asks whether to go on, with the error icon and two buttons, "Go on" (the
  // default) and "Stop"; Esc and closing the box are Stop. True only for Go on.
  virtual bool GoOnOrStop(std::string_view caption, std::string_view text) = 0;
  // The folder chooser, opening at `startFolder` (the desktop's choice when it is empty); the
  // chosen folder, or nothing on cancel.
  virtual std::optional<std::string> ChooseFolder(std::string_view caption,
                                                  std::string_view startFolder) = 0;
  // Opens a web address or a local folder in the desktop's own program; false when the desktop
  // has none for it or cannot start it.
  virtual bool OpenAddress(std::string_view address) = 0;
  // The short sound for an information message.
  virtual void Beep() = 0;
};

}  // namespace halyard
