// The Runs view on Qt widgets: opened by Runs, the manifest switched on there, and Verify in
// the window finding a byte changed in a delivered file, its rows filtered and copied.

#include <filesystem>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include "common/scratch_folder.h"
#include "form/form_settings.h"
#include "form/qt/runs_dialog.h"
#include "form_fixture.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

class RunsDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    StartForm();
    fs::create_directories(manifests_);
  }
  template <typename T>
  static T* In(QWidget* dialog, const char* name) {
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static QStringList Column(QTableWidget* table, int column) {
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row) cells << table->item(row, column)->text();
    return cells;
  }

  const std::string manifests_ = Folder("manifests");
};

TEST_F(RunsDialogTest, RunsOpensTheViewWhereTheManifestIsSwitchedOnForTheNextRun) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<RunsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seen = true;
    EXPECT_EQ(In<QTableWidget>(dialog, "RunList")->rowCount(), 0);
    EXPECT_FALSE(In<QPushButton>(dialog, "VerifyRun")->isEnabled());
    dialogs_.AnswerFolder(manifests_);
    In<QCheckBox>(dialog, "ManifestOn")->click();
    EXPECT_TRUE(In<QCheckBox>(dialog, "ManifestOn")->isChecked());
    EXPECT_EQ(In<QLineEdit>(dialog, "ManifestFolder")->text().toStdString(), manifests_);
    dialog->reject();
  });
  Click("ButtonRuns");
  ASSERT_TRUE(seen);
  EXPECT_EQ(ManifestSetting(*settings_), manifests_);
  W<QComboBox>("OUTPRINTER")->setEditText(QString::fromStdString(Folder("out")));
  Click("ButtonCreate");
  EXPECT_EQ(FileNamesIn(manifests_), (std::vector<std::string>{"halyard-20261218-093000.jsonl"}));
}

TEST_F(RunsDialogTest, VerifyInTheWindowFindsAByteChangedInADeliveredFile) {
  settings_->OpenForWriting(kRegistryKeyPath)->WriteString(kManifestValue, manifests_);
  const std::string out = Folder("out");
  W<QComboBox>("OUTPRINTER")->setEditText(QString::fromStdString(out));
  W<QLineEdit>("OFDOCS")->setText("3");
  Click("ButtonCreate");
  ASSERT_EQ(Said(), "");
  const fs::path second = fs::path(out) / "2.txt";
  std::string bytes = ReadBytes(second);
  const std::size_t at = bytes.find("*****");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '+';
  WriteBytes(second, bytes);

  RunsView view(form_->Form().Runs(), *settings_, dialogs_);
  RunsDialog dialog(view, form_.get());
  auto* runs = In<QTableWidget>(&dialog, "RunList");
  ASSERT_EQ(runs->rowCount(), 1);
  EXPECT_EQ(runs->item(0, 3)->text(), "3");
  In<QPushButton>(&dialog, "VerifyRun")->click();
  auto* findings = In<QTableWidget>(&dialog, "FindingList");
  ASSERT_GT(findings->rowCount(), 0);
  EXPECT_EQ(findings->item(0, 0)->text().toStdString(), second.string());
  EXPECT_EQ(findings->item(0, 1)->text(), "1");
  EXPECT_EQ(findings->item(0, 2)->text(), "hash");
  EXPECT_TRUE(In<QLabel>(&dialog, "Verdict")->text().contains("fail"))
      << In<QLabel>(&dialog, "Verdict")->text().toStdString();
  EXPECT_FALSE(In<QPushButton>(&dialog, "VerifyCancel")->isEnabled());

  In<QLineEdit>(&dialog, "FindingFilter")->setText("HASH");
  EXPECT_EQ(Column(findings, 2), QStringList{"hash"});
  In<QPushButton>(&dialog, "FindingCopy")->click();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("File\tDocument\tRule\tReason\r\n")) << copied.toStdString();
  EXPECT_TRUE(copied.contains("\t1\thash\t")) << copied.toStdString();

  // Cancel, live while the verify goes and shows how far it is: no verdict, and Verify can be
  // pressed again.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(In<QProgressBar>(&dialog, "VerifyProgress")->isVisibleTo(&dialog));
    EXPECT_TRUE(In<QLabel>(&dialog, "VerifyProgressText")->text().startsWith("Verifying: "))
        << In<QLabel>(&dialog, "VerifyProgressText")->text().toStdString();
    ASSERT_TRUE(In<QPushButton>(&dialog, "VerifyCancel")->isEnabled());
    In<QPushButton>(&dialog, "VerifyCancel")->click();
  });
  In<QPushButton>(&dialog, "VerifyRun")->click();
  EXPECT_TRUE(In<QLabel>(&dialog, "Verdict")->text().startsWith("Cancelled: "))
      << In<QLabel>(&dialog, "Verdict")->text().toStdString();
  EXPECT_TRUE(In<QPushButton>(&dialog, "VerifyRun")->isEnabled());
  EXPECT_FALSE(In<QProgressBar>(&dialog, "VerifyProgress")->isVisibleTo(&dialog));
}

// The runs' list shows several runs at once as the dialog opens, inside the screen, and takes
// most of the room the dialog is given when the tester makes it larger.
TEST_F(RunsDialogTest, TheRunsListShowsSeveralRowsAndGrowsWithTheDialog) {
  RunsView view(form_->Form().Runs(), *settings_, dialogs_);
  RunsDialog dialog(view, form_.get());
  dialog.show();
  QApplication::processEvents();
  auto* runs = In<QTableWidget>(&dialog, "RunList");
  auto* findings = In<QTableWidget>(&dialog, "FindingList");
  const auto rowsShown = [](QTableWidget* table) {
    return table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
  };
  EXPECT_GE(rowsShown(runs), 6);
  EXPECT_GE(rowsShown(findings), 3);
  const QSize screen = dialog.screen()->availableGeometry().size();
  EXPECT_TRUE(dialog.frameGeometry().width() <= screen.width() &&
              dialog.frameGeometry().height() <= screen.height())
      << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " on "
      << screen.width() << "x" << screen.height();

  EXPECT_LT(dialog.minimumSize().height(), dialog.maximumSize().height()) << "resizable";
  const int before = runs->height();
  dialog.resize(dialog.width(), dialog.height() + 200);
  QApplication::processEvents();
  EXPECT_GE(runs->height() - before, 100);
}

}  // namespace
}  // namespace halyard::test
