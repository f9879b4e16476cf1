#pragma once
// Every dialog the window shows and every desktop service it asks for, behind one seam, so that
// the program uses the desktop's own and a test answers them without opening anything.

#include <optional>

#include <QString>

class QPrinter;
class QWidget;

namespace halyard {

class Dialogs {
 public:
  enum class Icon { kInformation, kError, kQuestion };

  virtual ~Dialogs() = default;

  // A message in a box with one OK button, waiting for it; its text can be selected and copied.
  virtual void Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) = 0;
  // A question, with the question icon and the buttons OK and Cancel; true only for OK.
  virtual bool Confirm(QWidget* owner, const QString& caption, const QString& text) = 0;
  // The print dialog for `printer`; true when the tester confirms it.
  virtual bool PrintSetup(QWidget* owner, QPrinter& printer) = 0;
  // The folder chooser, opening at `startFolder` (the desktop's choice when it is empty); the
  // chosen folder, or nothing on cancel.
  virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& caption,
                                              const QString& startFolder) = 0;
  // Opens a web address or a local folder in the desktop's own program; false when the desktop
  // has none for it or cannot start it.
  virtual bool OpenAddress(const QString& address) = 0;
  // The short sound for an information message.
  virtual void Beep() = 0;
};

}  // namespace halyard
