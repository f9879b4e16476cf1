#include "form/qt/form_builder.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include "form/qt/date_picker.h"
#include "form/qt/folder_glyph.h"
#include "form/form_description.h"
#include "form/qt/up_down.h"

namespace halyard {
namespace {

QString Q(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The typing limit of an edit box: what the tester types or pastes may not make the text longer,
// while the program (an up-down's step, a reset) may set any text.
class MaxLength final : public QValidator {
 public:
  MaxLength(int length, QObject* parent) : QValidator(parent), length_(length) {}
  State validate(QString& input, int&) const override {
    return input.size() <= length_ ? Acceptable : Invalid;
  }

 private:
  int length_;
};

QWidget* Find(QWidget& form, const NamedControls& made, std::string_view name) {
  if (name.empty()) return &form;
  return made.at(name);
}

const UpDownDescription& UpDownOf(std::string_view name) {
  const auto all = MainFormUpDowns();
  return *std::find_if(all.begin(), all.end(),
                       [&](const UpDownDescription& u) { return u.name == name; });
}

QWidget* Make(QWidget& form, const NamedControls& made, QWidget* parent,
              const ControlDescription& c) {
  const QString caption = Q(c.caption);
  switch (c.kind) {
    case WidgetKind::kLabel:
      return new QLabel(caption, parent);
    case WidgetKind::kGroupBox:
      return new QGroupBox(caption, parent);
    case WidgetKind::kEdit: {
      auto* edit = new QLineEdit(caption, parent);
      if (c.maxLength > 0) edit->setValidator(new MaxLength(c.maxLength, edit));
      return edit;
    }
    case WidgetKind::kDropDownList:
      return new QComboBox(parent);
    case WidgetKind::kDropDown: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);  // typed targets are not added to the list
      combo->setEditText(caption);
      return combo;
    }
    case WidgetKind::kRadio:
      return new QRadioButton(caption, parent);
    case WidgetKind::kCheck:
      return new QCheckBox(caption, parent);
    case WidgetKind::kButton: {
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(true);  // Enter presses the button that has the focus
      return button;
    }
    case WidgetKind::kBitmapButton: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(true);
      button->setIcon(OpenFolderGlyph());
      button->setIconSize(QSize(16, 16));
      return button;
    }
    case WidgetKind::kUpDown: {
      const UpDownDescription& u = UpDownOf(c.name);
      auto* associate = qobject_cast<QLineEdit*>(Find(form, made, u.associate));
      return new UpDown(parent, associate, u.minimum, u.maximum, u.position);
    }
    case WidgetKind::kDatePicker:
      return new DatePicker(parent);
  }
  return nullptr;
}

void Apply(QWidget* widget, const ControlDescription& c) {
  widget->setObjectName(Q(c.name));
  widget->setGeometry(c.left, c.top, c.width, c.height);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    // A label sizes itself to its text, from its left edge: the width of its size hint, the
    // text's bounds laid out once (the hint lays it out three times, for heights too).
    const int textWidth = label->fontMetrics()
                              .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, label->text())
                              .width();
    label->resize(std::max(c.width, textWidth), c.height);
  }
  if (!c.hint.empty()) widget->setToolTip(Q(c.hint));
  if (c.flags & kTicked) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setChecked(true);
  }
  if (c.flags & kDisabled) widget->setEnabled(false);
  if (c.flags & kBold) {
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
  }
}

}  // namespace

void ApplyDesignFont(QWidget& form) {
  // A face with the widths the design was laid out in, where one is installed, so that no
  // caption is cut; otherwise the desktop's own sans face.
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(MainWindowDescription().fontPixelSize);
  for (const QString& family : {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")}) {
    // The writing systems of an installed face; none for a face that is not installed.
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    if (systems.isEmpty()) continue;
    font.setFamily(family);
    // Everything the window shows is Windows-1253 text, Latin and Greek: a face that has both
    // draws it alone, without a search of the other faces for characters it might lack (a list
    // made per face, style and script the first time each is drawn).
    if (systems.contains(QFontDatabase::Latin) && systems.contains(QFontDatabase::Greek))
      font.setStyleStrategy(QFont::NoFontMerging);
    break;
  }
  form.setFont(font);
}

NamedControls BuildMainForm(QWidget& form) {
  ApplyDesignFont(form);
  // An edit box lays its text out once in the application's font before it takes its own, which
  // would load the desktop's face (and its fallbacks) for nothing: while the controls are made,
  // the application's font is the form's, and the desktop's again afterwards, for the dialogs.
  const QFont desktopFont = QApplication::font();
  QApplication::setFont(form.font());
  NamedControls made;
  for (const ControlDescription& c : MainFormControls()) {
    QWidget* widget = Make(form, made, Find(form, made, c.parent), c);
    Apply(widget, c);
    made.emplace(c.name, widget);
  }
  QApplication::setFont(desktopFont);
  return made;
}

}  // namespace halyard
