/*
 * Builds the Qt window around the form's logic and translates between the two: clicks and keys
 * become TForm5 handlers, and what the logic asks of a control comes back by name through Named.
 * The constructor's order matters. The controls are built and bound first, then sized and chained,
 * next TForm5 is made over the finished widgets, and the signals are connected last. The
 * destructor takes the logic down before the widgets it works on.
 */
#include "form/qt/qt_main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>

#include <vector>

#include "form/accessible_text.h"
#include "form/application_title.h"
#include "form/form_description.h"
#include "form/qt/date_picker.h"
#include "form/qt/form_builder.h"
#include "form/qt/form_text.h"
#include "form/qt/runs_dialog.h"
#include "form/tab_chain.h"
#include "platform/dialogs/dialogs.h"

namespace halyard {
namespace {

// For the design's own names and captions, read as Latin-1; texts in the form's code page go
// through Decode instead.
QString Q(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

Rect FromQt(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

// The desktop's decimal mark, when it is one ASCII character.
char DecimalMark() {
  const QString mark = QLocale::system().decimalPoint();
  // A comma is returned as it is, while the Arabic mark U+066B lies above 0x7F, would not fit the
  // char, and gives way to the point.
  if (mark.size() == 1 && mark[0].unicode() < 0x80) return static_cast<char>(mark[0].unicode());
  return '.';
}

}  // namespace

QtMainWindow::QtMainWindow(FormServices services, PrintDialogAnswer printDialog, QWidget* parent)
    : QWidget(parent),
      WidgetView(services.dialogs),
      printer_(std::move(printDialog), [&dialogs = services.dialogs](const std::string& failure) {
        dialogs.Message(kApplicationTitle, failure, Dialogs::Icon::kError);
      }) {
  const WindowDescription& window = MainWindowDescription();
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(Q(window.caption));
  // CustomizeWindowHint drops the default title bar buttons, leaving those listed: there is no
  // maximise button, as the window's size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  ApplyDesignFont(*this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("FormScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);  // no stop of the tab order; its bars scroll by mouse
  scroll_->viewport()->setAutoFillBackground(false);
  canvas_ = new QWidget;
  canvas_->setObjectName(QStringLiteral("FormCanvas"));
  controls_ = BuildMainForm(*canvas_);
  // The canvas was made without a parent; the scroll area takes ownership here, so the canvas and
  // its controls are deleted with the window.
  scroll_->setWidget(canvas_);
  // What the focus comes to, by the keys or otherwise, is scrolled into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // `now` is null when no widget has the focus any more, and a widget of another window is not
    // on the canvas. The 4s keep a small margin visible around the widget.
    if (now && canvas_->isAncestorOf(now)) scroll_->ensureWidgetVisible(now, 4, 4);
  });
  BindWidgets(controls_);
  // A field is labelled by its label for assistive tools too (the relation that names a list
  // box on this desktop, where a list box's name is its text).
  for (const AccessibleName& named : AccessibleNames()) {
    if (auto* label = qobject_cast<QLabel*>(Named(named.label)))
      label->setBuddy(Named(named.control));
  }
  // The progress text ends before Help, as far from it as the label stands from Stop.
  QWidget* status = Named("LabelStatus");
  const QWidget* stopButton = Named("ButtonStop");
  // If Stop spans 100 to 175 and the label starts at 183, the gap is 8; with Help at 400 the label
  // may grow to 400 - 8 - 183 = 209, ending at 392. The three controls are used unchecked, so the
  // design must contain them.
  const int gap = status->x() - (stopButton->x() + stopButton->width());
  status->setMaximumWidth(Named("ButtonHelp")->x() - gap - status->x());
  FillDesignLists(*this);
  SetClientSize(window.clientWidth, window.clientHeight);
  move(window.left, window.top);
  // Qt's own focus chain in the design's order too, for the widgets that move the focus
  // themselves.
  std::vector<QWidget*> chain;
  const TabChain stops(*this, *this);
  for (const std::string_view stop : stops.Stops()) {
    QWidget* w = Named(stop);
    if (auto* picker = dynamic_cast<DatePicker*>(w)) {
      chain.push_back(picker->Box());
      chain.push_back(picker->Field());
    } else {
      chain.push_back(w);
    }
  }
  // Linked from the front, as each call places its second widget directly behind its first.
  for (std::size_t k = 1; k < chain.size(); ++k) QWidget::setTabOrder(chain[k - 1], chain[k]);

  // What the caller supplied is kept and just the gaps are filled, which has to happen before
  // `services` is moved into the form. A decimal mark of '.' counts as not set and yields to the
  // desktop's.
  if (!services.printer) services.printer = &printer_;
  if (!services.printerNames) services.printerNames = [this] { return printer_.PrinterNames(); };
  if (services.decimalMark == '.') services.decimalMark = DecimalMark();
  if (!services.showRuns)
    services.showRuns = [this](RunsView& view) { ShowRunsDialog(view, this); };
  form_ = std::make_unique<TForm5>(*this, *this, std::move(services));
  // Handle needs form_, so this comes after it is made; radio buttons switched while the form was
  // starting therefore ran no handler.
  ConnectHandlers();
}

QtMainWindow::~QtMainWindow() {
  form_.reset();  // FormDestroy, while the widgets are still there
}

// The design's controls are found in the map; the search by object name reaches other widgets too,
// such as FormScroll. An unknown name gives null, which some callers check and others rule out by
// the names they use.
QWidget* QtMainWindow::Named(std::string_view name) const {
  if (const auto found = controls_.find(name); found != controls_.end()) return found->second;
  return findChild<QWidget*>(Q(name));
}

// Goes through the described controls and connects those for which TForm5 has a click handler, by
// the signal that suits their kind. Each of them must have been built, since Named's result is not
// checked here.
void QtMainWindow::ConnectHandlers() {
  for (const ControlDescription& c : MainFormControls()) {
    const TForm5::Handler handler = TForm5::ClickHandler(c.name);
    if (!handler) continue;
    QWidget* w = Named(c.name);
    switch (c.kind) {
      case WidgetKind::kRadio:  // when it becomes selected, by the tester's hand
        // Choosing one radio button also toggles the one that goes off, so testing `on` leaves a
        // single handler run for the choice.
        connect(static_cast<QRadioButton*>(w), &QRadioButton::toggled, this,
                [this, handler](bool on) {
                  if (on) Handle(handler);
                });
        break;
      case WidgetKind::kButton:
      case WidgetKind::kBitmapButton:
        connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this,
                [this, handler] { Handle(handler); });
        break;
      case WidgetKind::kDropDownList:
        // `activated` comes from the tester's choice, even of the item already shown, and not from
        // a change of index made by code.
        connect(static_cast<QComboBox*>(w), &QComboBox::activated, this,
                [this, handler] { Handle(handler); });
        break;
      default:  // a click into a number box, or on the label "Lines"
        // These kinds are not connected to a click signal; eventFilter makes the click out of
        // mouse events.
        w->installEventFilter(this);
        break;
    }
  }
  // Esc is Stop's key: it stops a run under way, and does nothing while Stop is disabled.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), Named("ButtonStop"));
  // The button is the shortcut's parent, so disabling it turns the key off, while the window
  // context lets the key work wherever the focus is within the window.
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] { Handle(&TForm5::ButtonStopClick); });
}

// Counts a click when the left button is released inside an enabled widget, so a press dragged off
// it does nothing. The handler runs before the widget sees the release, which is still passed on.
// The cast to QWidget relies on the filter being installed on widgets only.
bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isEnabled() &&
        widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      if (const TForm5::Handler handler = TForm5::ClickHandler(widget->objectName().toStdString()))
        Handle(handler);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Measured from the control's parent, as Qt does: a control inside a box counts from that box's
// corner. An unknown name gives an empty rectangle.
Rect QtMainWindow::Geometry(std::string_view control) const {
  const QWidget* w = Named(control);
  return w ? FromQt(w->geometry()) : Rect{};
}

void QtMainWindow::SetGeometry(std::string_view control, const Rect& place) {
  if (QWidget* w = Named(control)) w->setGeometry(place.left, place.top, place.width, place.height);
}

Rect QtMainWindow::ClientArea() const {
  return {0, 0, canvas_->width(), canvas_->height()};
}

void QtMainWindow::SetClientSize(int width, int height) {
  canvas_->setFixedSize(width, height);
  SetView(width, height);
}

// Leaves the canvas as it is. A canvas of 600 by 500 in a view of 600 by 400 gets a vertical bar;
// if that is 16 wide, 584 pixels remain and a horizontal bar appears too, unless the view is
// widened to 616.
void QtMainWindow::SetView(int width, int height) {
  setFixedSize(width, height);
  scroll_->setGeometry(0, 0, width, height);
}

int QtMainWindow::ScrollBarBreadth() const {
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
}

Rect QtMainWindow::WorkAreaAt(int left, int top) const {
  const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
  return screen ? FromQt(screen->availableGeometry()) : Rect{};
}

void QtMainWindow::SetAccessibleText(std::string_view control, std::string_view name,
                                     std::string_view description) {
  QWidget* w = Named(control);
  if (!w) return;
  std::vector<QWidget*> parts{w};
  // Assistive tools can meet the picker's check box and date field on their own, so both carry the
  // same texts as the whole.
  if (auto* picker = dynamic_cast<DatePicker*>(w)) parts = {picker, picker->Box(), picker->Field()};
  for (QWidget* part : parts) {
    part->setAccessibleName(Decode(name));
    part->setAccessibleDescription(Decode(description));
  }
}

void QtMainWindow::ShowContents(std::string_view box, bool shown) {
  QWidget* w = Named(box);
  if (!w) return;
  // Direct children are enough, since hiding one hides what it holds. The box itself stays, and
  // showing also brings back a child that had been hidden separately.
  for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->setVisible(shown);
}

Rect QtMainWindow::Frame() const {
  return FromQt(frameGeometry());
}

Rect QtMainWindow::WorkArea() const {
  const QScreen* screen = this->screen();
  return screen ? FromQt(screen->availableGeometry()) : Rect{};
}

// The focus may be on an inner widget, such as the date picker's check box, so the search climbs
// to the nearest widget the design describes. The result is empty when it reaches the window
// without finding one.
std::string QtMainWindow::Focused() const {
  for (const QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
    const QString name = w->objectName();
    if (!name.isEmpty() && DescribedControl(name.toStdString())) return name.toStdString();
  }
  return {};
}

// Shown as the plain text it is, lines and all, whatever it holds.
void QtMainWindow::SetHint(std::string_view control, std::string_view text) {
  QWidget* w = Named(control);
  if (!w) return;
  QString plain = Decode(text);
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Qt guesses whether a tooltip is markup. Making it markup always, with the text escaped, shows
  // a hint like "a<b" literally, and `pre` keeps its line breaks. An empty hint stays empty, so no
  // blank tip appears.
  w->setToolTip(plain.isEmpty() ? QString()
                                : QStringLiteral("<p style='white-space:pre'>") +
                                      plain.toHtmlEscaped() + QStringLiteral("</p>"));
}

void QtMainWindow::Focus(std::string_view control) {
  if (control.empty()) return;
  QWidget* w = Named(control);
  if (auto* picker = dynamic_cast<DatePicker*>(w)) w = picker->Box();
  if (w) w->setFocus(Qt::OtherFocusReason);
}

// Steps inside the date picker are settled first, between its check box and its enabled field; any
// other move asks the form for the next stop after the described control that has the focus.
// Leaving the field forwards, or the check box backwards, takes that second way.
bool QtMainWindow::focusNextPrevChild(bool next) {
  auto* picker = static_cast<DatePicker*>(Named("DOCDATE"));
  const QWidget* focus = focusWidget();
  // The focus may be held by a child of the date field, so that counts as the field too.
  const bool inField = focus && (focus == picker->Field() || picker->Field()->isAncestorOf(focus));
  if (next && focus == picker->Box() && picker->Field()->isEnabled()) {
    picker->Field()->setFocus(Qt::TabFocusReason);
    return true;
  }
  if (!next && inField) {
    picker->Box()->setFocus(Qt::BacktabFocusReason);
    return true;
  }
  const std::string to = form_->NextTabStop(Focused(), next);
  if (to.empty()) return false;
  QWidget* w = Named(to);
  // Entered backwards, the picker is met at its last part, the field, if that takes input;
  // otherwise at its check box.
  if (w == picker)
    w = !next && picker->Field()->isEnabled() ? static_cast<QWidget*>(picker->Field())
                                              : picker->Box();
  w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void QtMainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  form_->WindowShown();
}

void QtMainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // This event also comes when the window stops being active, which the second test leaves out.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) form_->WindowActivated();
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
  // The form is told first, while the window is still up.
  form_->WindowClosing();
  QWidget::closeEvent(event);
}

}  // namespace halyard
