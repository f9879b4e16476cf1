#pragma once
// The desktop's own dialogs and services.

#include "platform/dialogs/dialogs.h"

namespace halyard {

class QtDialogs final : public Dialogs {
 public:
  void Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
  bool Confirm(QWidget* owner, const QString& caption, const QString& text) override;
  bool PrintSetup(QWidget* owner, QPrinter& printer) override;
  std::optional<QString> ChooseFolder(QWidget* owner, const QString& caption,
                                      const QString& startFolder) override;
  bool OpenAddress(const QString& address) override;
  void Beep() override;
};

}  // namespace halyard
