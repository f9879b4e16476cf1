#include "platform/dialogs/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "support/cp1253.h"

namespace halyard {
namespace {

QString Decode(std::string_view bytes) {
  return QString::fromStdString(Cp1253ToUtf8(bytes));
}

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
int ShowBox(Dialogs::Icon icon, std::string_view caption, std::string_view text,
            QMessageBox::StandardButtons buttons) {
  QMessageBox box(BoxIcon(icon), Decode(caption), ForDisplay(Decode(text)), buttons,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec();
}

}  // namespace

void QtDialogs::Message(std::string_view caption, std::string_view text, Icon icon) {
  ShowBox(icon, caption, text, QMessageBox::Ok);
}

bool QtDialogs::Confirm(std::string_view caption, std::string_view text) {
  return ShowBox(Icon::kQuestion, caption, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

bool QtDialogs::GoOnOrStop(std::string_view caption, std::string_view text) {
  QMessageBox box(QMessageBox::Critical, Decode(caption), ForDisplay(Decode(text)),
                  QMessageBox::NoButton, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QPushButton* goOn = box.addButton(QStringLiteral("Go on"), QMessageBox::AcceptRole);
  QPushButton* stop = box.addButton(QStringLiteral("Stop"), QMessageBox::RejectRole);
  goOn->setObjectName(QStringLiteral("GoOn"));
  stop->setObjectName(QStringLiteral("Stop"));
  box.setDefaultButton(goOn);
  box.setEscapeButton(stop);  // and closing the box
  box.exec();
  return box.clickedButton() == goOn;
}

std::optional<std::string> QtDialogs::ChooseFolder(std::string_view caption,
                                                   std::string_view startFolder) {
  const QString folder = QFileDialog::getExistingDirectory(
      QApplication::activeWindow(), Decode(caption),
      QDir::fromNativeSeparators(Decode(startFolder)), QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return Utf8ToCp1253(QDir::toNativeSeparators(folder).toStdString());
}

bool QtDialogs::OpenAddress(std::string_view address) {
  const QString text = Decode(address);
  const QUrl url = QFileInfo(text).isAbsolute() ? QUrl::fromLocalFile(text) : QUrl(text);
  return QDesktopServices::openUrl(url);
}

void QtDialogs::Beep() {
  QApplication::beep();
}

}  // namespace halyard
