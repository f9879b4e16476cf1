#include "platform/dialogs/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

namespace halyard {
namespace {

// Texts keep the Windows line ends they are built with; a label wants plain line feeds.
QString ForDisplay(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QMessageBox::Icon BoxIcon(Dialogs::Icon icon) {
  switch (icon) {
    case Dialogs::Icon::kError:
      return QMessageBox::Critical;
    case Dialogs::Icon::kQuestion:
      return QMessageBox::Question;
    case Dialogs::Icon::kInformation:
      break;
  }
  return QMessageBox::Information;
}

// A box whose plain text the tester can select and copy: an error's path, an address to open
// by hand.
int ShowBox(QWidget* owner, Dialogs::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons) {
  QMessageBox box(BoxIcon(icon), caption, ForDisplay(text), buttons, owner);
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec();
}

}  // namespace

void QtDialogs::Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
  ShowBox(owner, icon, caption, text, QMessageBox::Ok);
}

bool QtDialogs::Confirm(QWidget* owner, const QString& caption, const QString& text) {
  return ShowBox(owner, Icon::kQuestion, caption, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

bool QtDialogs::PrintSetup(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtDialogs::ChooseFolder(QWidget* owner, const QString& caption,
                                               const QString& startFolder) {
  const QString folder = QFileDialog::getExistingDirectory(
      owner, caption, QDir::fromNativeSeparators(startFolder), QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(folder);
}

bool QtDialogs::OpenAddress(const QString& address) {
  const QUrl url = QFileInfo(address).isAbsolute() ? QUrl::fromLocalFile(address) : QUrl(address);
  return QDesktopServices::openUrl(url);
}

void QtDialogs::Beep() {
  QApplication::beep();
}

}  // namespace halyard
