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

}  // namespace

void QtDialogs::Message(QWidget* owner, const QString& caption, const QString& text, Icon icon) {
  QMessageBox box(icon == Icon::kError ? QMessageBox::Critical : QMessageBox::Information, caption,
                  ForDisplay(text), QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool QtDialogs::Confirm(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, ForDisplay(text),
                  QMessageBox::Ok | QMessageBox::Cancel, owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

bool QtDialogs::PrintSetup(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtDialogs::ChooseFolder(QWidget* owner, const QString& caption) {
  const QString folder =
      QFileDialog::getExistingDirectory(owner, caption, QString(), QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(folder);
}

void QtDialogs::OpenAddress(const QString& address) {
  const QUrl url = QFileInfo(address).isAbsolute() ? QUrl::fromLocalFile(address) : QUrl(address);
  QDesktopServices::openUrl(url);
}

void QtDialogs::Beep() {
  QApplication::beep();
}

}  // namespace halyard
