// What assistive tools hear of the Qt window, through Qt's accessibility interfaces: fields by
// their labels, folds by their box and state, the open-folder button by what it does, and a
// folded box's controls out of what is shown. The window's place and open boxes kept for the
// next start.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QDateEdit>

#include "form/qt/date_picker.h"
#include "form_fixture.h"

namespace halyard::test {
namespace {

class AccessibleTest : public FormTest {
 protected:
  QAccessibleInterface* Of(QWidget* w) const {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(w);
    EXPECT_NE(found, nullptr) << w->objectName().toStdString();
    return found;
  }
  QString Name(const char* control) const { return Of(W(control))->text(QAccessible::Name); }
  QString Description(const char* control) const {
    return Of(W(control))->text(QAccessible::Description);
  }
  bool Invisible(QWidget* w) const { return Of(w)->state().invisible; }
};

TEST_F(AccessibleTest, FieldsAreNamedByTheirLabelsAndFoldsTellTheirBoxAndState) {
  StartForm();
  for (const auto& [control, name] : {std::pair{"OFDOCS", "Count"},
                                      {"OFBATCH", "Batch"},
                                      {"OFLINES", "Lines"},
                                      {"INTERVAL", "Interval (msec)"},
                                      {"BitBtn1", "Open the folder"},
                                      {"ButtonFind", "Choose the folder"}})
    EXPECT_EQ(Name(control), QString::fromLatin1(name)) << control;
  // A list box's name is its text here; its label is the one that labels it.
  for (const auto& [control, label] : {std::pair{"ORGANOSIS", "Mode"},
                                       {"CUSTOMER", "Customer"},
                                       {"RELDOCTYPE", "Relative Doc.Type"},
                                       {"OFBATCH", "Batch"}}) {
    QStringList labels;  // the label, and the caption of the box around it
    for (const auto& relation : Of(W(control))->relations(QAccessible::Label))
      labels << relation.first->text(QAccessible::Name);
    EXPECT_TRUE(labels.contains(QString::fromLatin1(label)))
        << control << ": " << labels.join(", ").toStdString();
  }
  EXPECT_EQ(W("OUTPRINTER")->accessibleName(), "Folder, port or printer");
  EXPECT_EQ(W("SPECIFIC")->accessibleName(), "Document type");
  // A hint still describes its field; a caption still names its control.
  EXPECT_EQ(Description("OFBATCH"), "Batch of documents to send (if more then one)");
  EXPECT_EQ(Name("ButtonCreate"), "Create");

  EXPECT_EQ(Name("Button1"), "Unfold ESEND");
  EXPECT_EQ(Description("Button1"), "The box ESEND is folded");
  QWidget* const field = W("SEPARAT");
  EXPECT_TRUE(Invisible(field));
  EXPECT_TRUE(Invisible(W<DatePicker>("DOCDATE")->Field()));
  Click("Button1");
  EXPECT_EQ(Name("Button1"), "Fold ESEND");
  EXPECT_EQ(Description("Button1"), "The box ESEND is open");
  EXPECT_FALSE(Invisible(field));
  EXPECT_EQ(Name("SEPARAT"), "Separator");
  EXPECT_EQ(W<DatePicker>("DOCDATE")->Field()->accessibleName(), "Document date");
  EXPECT_TRUE(Invisible(W("CUSTOMER")));
  EXPECT_EQ(Name("ButtonDoc"), "Unfold Document");
}

TEST_F(AccessibleTest, TheNextStartOpensWhereTheLastClosedWithItsBoxesOpen) {
  StartForm();
  Click("ButtonCan");
  form_->move(300, 40);
  QCoreApplication::processEvents();
  form_->close();
  form_.reset();

  StartForm();
  EXPECT_EQ(form_->pos(), QPoint(300, 40));
  EXPECT_EQ(W("GroupBoxCan")->height(), 57);
  EXPECT_TRUE(W("RELDOCTYPE")->isVisibleTo(form_.get()));
  EXPECT_EQ(W("Panel1")->height(), 20);
  EXPECT_EQ(Height(), 394);
}

}  // namespace
}  // namespace halyard::test
