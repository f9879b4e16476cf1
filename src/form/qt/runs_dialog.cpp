/*
 * Lays out a modal dialog over a RunsView, which holds the state, and reads the display back from
 * it after each act. ShowRuns fills the list of runs, ShowChoice decides which controls may be
 * used, and ShowFindings fills the lower list and the verdict. A verify runs inside VerifyChosen;
 * its progress callback processes events, so Cancel, a new filter or a request to close can arrive
 * in the middle of it. The view must outlive the dialog.
 */
#include "form/qt/runs_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "form/application_title.h"
#include "form/qt/form_text.h"

namespace halyard {
namespace {

// The rows each list shows at the dialog's smallest, and its size as it opens where the screen
// has room for it; the runs' list takes three fifths of the room the two lists are given.
constexpr int kRunRowsAtLeast = 4, kFindingRowsAtLeast = 3;
constexpr int kWidth = 900, kHeight = 620;

QTableWidget* Table(const std::vector<std::string>& columns, const char* name, QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
  table->setObjectName(QString::fromLatin1(name));
  QStringList titles;
  for (const std::string& title : columns) titles << Decode(title);
  table->setHorizontalHeaderLabels(titles);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->setVisible(false);
  // Rows a line of text high, as a list's are, rather than the taller cells of a spreadsheet.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A font 15 pixels high gives rows of 21.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// The height at which `table` shows its titles and `rows` rows, with room for a scroll bar.
int HeightFor(const QTableWidget* table, int rows) {
  // With titles 24 high, 4 rows of 21, a scroll bar of 16 and a frame of 1, counted at top and
  // bottom, this is 24 + 84 + 16 + 2 = 126.
  return table->horizontalHeader()->sizeHint().height() +
         rows * table->verticalHeader()->defaultSectionSize() +
         table->horizontalScrollBar()->sizeHint().height() + 2 * table->frameWidth();
}

// Each column as wide as its widest cell or title, the last one taking what room is left.
void FitColumns(QTableWidget* table) {
  QHeaderView* header = table->horizontalHeader();
  header->setStretchLastSection(false);
  table->resizeColumnsToContents();
  header->setStretchLastSection(true);  // stretched anew from the widths just given
}

// The row must exist already, so callers set the row count first. The table owns the new items and
// deletes those they replace, so a row can be refilled without clearing it.
void FillRow(QTableWidget* table, int row, const std::vector<std::string>& cells) {
  for (std::size_t c = 0; c < cells.size(); ++c)
    table->setItem(row, static_cast<int>(c), new QTableWidgetItem(Decode(cells[c])));
}

// Returns the widget with its own type, so that it can be made, named and stored in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

RunsDialog::RunsDialog(RunsView& view, QWidget* parent) : QDialog(parent), view_(view) {
  setObjectName(QStringLiteral("RunsDialog"));
  setWindowTitle(QStringLiteral("Halyard: Runs"));
  auto* layout = new QVBoxLayout(this);

  auto* manifestRow = new QHBoxLayout;
  manifestOn_ =
      Named(new QCheckBox(QStringLiteral("Write a manifest of each run into"), this), "ManifestOn");
  manifestFolder_ = Named(new QLineEdit(this), "ManifestFolder");
  // The folder is changed through the button beside it, which leaves the choice to the view.
  manifestFolder_->setReadOnly(true);
  manifestFolder_->setAccessibleName(QStringLiteral("Folder of the manifests"));
  chooseFolder_ = Named(new QPushButton(QStringLiteral("..."), this), "ManifestChoose");
  chooseFolder_->setAccessibleName(QStringLiteral("Choose the folder of the manifests"));
  manifestRow->addWidget(manifestOn_);
  manifestRow->addWidget(manifestFolder_, 1);
  manifestRow->addWidget(chooseFolder_);
  layout->addLayout(manifestRow);

  layout->addWidget(new QLabel(QStringLiteral("This session's runs:"), this));
  runs_ = Table(RunsView::RunColumns(), "RunList", this);
  runs_->setSelectionMode(QAbstractItemView::SingleSelection);
  runs_->setMinimumHeight(HeightFor(runs_, kRunRowsAtLeast));
  layout->addWidget(runs_, 3);

  auto* verifyRow = new QHBoxLayout;
  verify_ = Named(new QPushButton(QStringLiteral("Verify"), this), "VerifyRun");
  progress_ = Named(new QProgressBar(this), "VerifyProgress");
  progressText_ = Named(new QLabel(this), "VerifyProgressText");
  cancel_ = Named(new QPushButton(QStringLiteral("Cancel"), this), "VerifyCancel");
  verifyRow->addWidget(verify_);
  verifyRow->addWidget(progress_, 1);
  verifyRow->addWidget(progressText_, 1);
  verifyRow->addWidget(cancel_);
  layout->addLayout(verifyRow);

  auto* filterRow = new QHBoxLayout;
  filter_ = Named(new QLineEdit(this), "FindingFilter");
  filter_->setPlaceholderText(QStringLiteral("Filter the findings"));
  filter_->setAccessibleName(QStringLiteral("Filter the findings"));
  copy_ = Named(new QPushButton(QStringLiteral("Copy"), this), "FindingCopy");
  filterRow->addWidget(filter_, 1);
  filterRow->addWidget(copy_);
  layout->addLayout(filterRow);
  findings_ = Table(RunsView::FindingColumns(), "FindingList", this);
  findings_->setMinimumHeight(HeightFor(findings_, kFindingRowsAtLeast));
  layout->addWidget(findings_, 2);
  verdict_ = Named(new QLabel(this), "Verdict");
  verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  verdict_->setWordWrap(true);
  layout->addWidget(verdict_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(buttons);
  // Close has the reject role, so it ends in reject() below, with its handling of a verify under
  // way.
  connect(buttons, &QDialogButtonBox::rejected, this, &RunsDialog::reject);
  // `clicked` is not raised by setChecked, so ShowManifest can set the box without switching the
  // manifest again.
  connect(manifestOn_, &QCheckBox::clicked, this, [this](bool on) { SwitchManifest(on); });
  connect(chooseFolder_, &QPushButton::clicked, this, [this] {
    const Outcome chosen = view_.ChooseManifestFolder();
    if (chosen.Failed())
      QMessageBox::critical(this, Decode(kApplicationTitle), Decode(chosen.Message()));
    ShowManifest();
  });
  connect(runs_, &QTableWidget::itemSelectionChanged, this, [this] { ShowChoice(); });
  connect(verify_, &QPushButton::clicked, this, [this] { VerifyChosen(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { view_.Cancel(); });
  connect(filter_, &QLineEdit::textChanged, this, [this] { ShowFindings(); });
  connect(copy_, &QPushButton::clicked, this, [this] { CopyFindings(); });

  // Resizable, the two lists sharing what it is given; as large as the screen lets it be.
  setSizeGripEnabled(true);
  // On a screen with 1024 by 600 available, the bound is 1008 by 552, and the dialog opens at 900
  // by 552. The minimum is applied last, so it wins on a screen too small for it.
  QSize size(kWidth, kHeight);
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
  resize(size.expandedTo(minimumSizeHint()));
  ShowManifest();
  ShowRuns();
  // The findings come from the view, so a verify it still holds from before is shown as the dialog
  // opens.
  ShowFindings();
}

void RunsDialog::ShowManifest() {
  manifestOn_->setChecked(view_.ManifestOn());
  manifestFolder_->setText(Decode(view_.ManifestFolder()));
}

void RunsDialog::SwitchManifest(bool on) {
  const Outcome switched = view_.SwitchManifest(on);
  if (switched.Failed())
    QMessageBox::critical(this, Decode(kApplicationTitle), Decode(switched.Message()));
  // Needed after a failure too: the click has already changed the box, and this sets it back to
  // what the view holds.
  ShowManifest();
}

void RunsDialog::ShowRuns() {
  runs_->setRowCount(static_cast<int>(view_.RunCount()));
  for (std::size_t k = 0; k < view_.RunCount(); ++k)
    FillRow(runs_, static_cast<int>(k), view_.RunRow(k));
  FitColumns(runs_);
  // The newest row is chosen: with 3 runs, row 2. An empty list has no row to select and may send
  // no change of selection, hence the direct call of ShowChoice below.
  if (view_.RunCount() > 0) runs_->selectRow(static_cast<int>(view_.RunCount()) - 1);
  ShowChoice();
}

// Sets the controls from two facts, whether a verify is running and which row is current. It must
// be called whenever either changes, as the view sends no notice of its own here.
void RunsDialog::ShowChoice() {
  const int row = runs_->currentRow();
  const bool running = view_.Verifying();
  // currentRow is -1 without a choice, so it is tested before the cast, which would turn it into a
  // huge index.
  verify_->setEnabled(!running && row >= 0 && view_.CanVerify(static_cast<std::size_t>(row)));
  cancel_->setEnabled(running);
  progress_->setVisible(running);
  progressText_->setVisible(running);
  // Locked during a verify, so that the run chosen stays the one being verified.
  runs_->setEnabled(!running);
  manifestOn_->setEnabled(!running);
  chooseFolder_->setEnabled(!running);
}

// Checks the choice itself, since it is public and can be called without the button. It returns
// when the verify has ended, having served the dialog's events meanwhile.
void RunsDialog::VerifyChosen() {
  const int row = runs_->currentRow();
  if (row < 0 || !view_.CanVerify(static_cast<std::size_t>(row))) return;
  bool first = true;
  view_.Verify(static_cast<std::size_t>(row), [&](const verify::VerifyProgress& p) {
    // The first report switches the controls, as ShowChoice goes by Verifying(), and clears the
    // earlier results. This has to precede the processing of events below, or a second press of
    // Verify could start another one inside this one.
    if (first) {
      first = false;
      ShowChoice();
      findings_->setRowCount(0);
      verdict_->clear();
    }
    // A range of 0 to 0 would make Qt show a moving busy bar, so with no files the maximum is 1
    // and the bar stands at 0.
    progress_->setMaximum(static_cast<int>(std::max<std::uint64_t>(p.files, 1)));
    progress_->setValue(static_cast<int>(p.filesRead));
    progressText_->setText(Decode(ProgressText(p)));
    // The verify holds up the dialog's own event loop, so clicks and repaints are served here, for
    // about 20 milliseconds at most in each report.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  });
  // Brings the controls back to rest and fills in the results, even if no progress was ever
  // reported.
  ShowChoice();
  ShowFindings();
}

// The filter goes to the view in Windows-1253, the form of the texts it is matched with. The rows
// come as pointers, which are used within this call and not kept.
void RunsDialog::ShowFindings() {
  const std::vector<const VerifyRow*> shown = view_.Shown(Encode(filter_->text()));
  findings_->setRowCount(static_cast<int>(shown.size()));
  for (std::size_t k = 0; k < shown.size(); ++k)
    FillRow(findings_, static_cast<int>(k),
            {shown[k]->file, shown[k]->document, shown[k]->rule, shown[k]->reason});
  FitColumns(findings_);
  const auto& last = view_.LastVerify();
  // Before the first verify there is no result, so the verdict stays blank and Copy is off.
  verdict_->setText(last ? Decode(last->verdict) : QString());
  copy_->setEnabled(last.has_value());
}

void RunsDialog::CopyFindings() {
  // Passes the filter as it stands now, the same one ShowFindings uses for the list.
  QApplication::clipboard()->setText(Decode(view_.CopyText(Encode(filter_->text()))));
}

void RunsDialog::reject() {
  if (view_.Verifying()) {
    view_.Cancel();  // the verify ends, then the dialog closes
    // A running verify is still on the call stack, having let this call in through processEvents.
    // Queueing lets it return first; if the queued call comes while it is still running, it
    // cancels and queues once more, until QDialog::reject can be reached.
    QMetaObject::invokeMethod(this, &RunsDialog::reject, Qt::QueuedConnection);
    return;
  }
  QDialog::reject();
}

void ShowRunsDialog(RunsView& view, QWidget* parent) {
  // The dialog lives on the stack: exec returns once it is closed, and its widgets go with it
  // while the view keeps its state.
  RunsDialog dialog(view, parent);
  dialog.exec();
}

}  // namespace halyard
