#pragma once
// The one narrow interface through which the core reads and sets the main form's controls, by
// their names, at the moment of use. The window implements it over its widgets; tests and the
// command line implement it over plain values. Every text crossing it is Windows-1253 bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halyard {

enum class Control {
  // "Protocol": the output channel and its target
  OUT_ASCII,
  OUT_WINPRINT,
  OUT_VIRTUAL,
  OUT_DOSPORT,
  OUT_SAP,
  OUTPRINTER,
  ButtonFind,
  // "Number of documents"
  DOCENUM1,
  DOCENUM2,
  DOCENUM3,
  OFDOCS,
  SPECIFIC,
  OFBATCH,
  INTERVAL,
  DOCAUTORESET,
  OFLINES,
  NEGATIVEDOC,
  // "ESEND"
  FUELTYPE,
  FUELLIC,
  ISSUERVATNR,
  CIVILCARD,
  PARAKRATISI,
  DOCDATE,
  CURRENCY,
  ESEAUTORESET,
  ESLOCATION,
  SEPARAT,
  ORGANOSIS,
  // "CANCELATION"
  RELDOCTYPE,
  // "Document"
  CUSTOMER,
  COPIES,
  EMAIL,
  COPYDETECT,
  // bottom row
  COMPLEX,
  ButtonCreate,
  ButtonStop,
  LabelStatus,
  // the label "Lines", which starts a run as Create does, and is enabled with it
  Label12,
};
inline constexpr int kControlCount = static_cast<int>(Control::Label12) + 1;

// The control's name as the form knows it ("OUT_ASCII", "LabelStatus", ...), and the control of
// a name; nothing for a control of the design that the seam does not carry ("Panel1").
const char* ControlName(Control control);
std::optional<Control> ControlNamed(std::string_view name);

struct CalendarDate {
  int year = 2000, month = 1, day = 1;
  bool operator==(const CalendarDate&) const = default;
};

class FormView {
 public:
  virtual ~FormView() = default;

  // Edit text, a combo box's text (a drop-down list's selected item, empty without one), a
  // label's caption.
  virtual std::string Text(Control control) const = 0;
  virtual void SetText(Control control, std::string_view text) = 0;

  // A check box's tick, a radio button's selection, the date picker's check box.
  virtual bool Checked(Control control) const = 0;
  // Selecting a radio button clears the others of its group. No click handler runs.
  virtual void SetChecked(Control control, bool checked) = 0;

  // A combo box's selected item, -1 for none; setting an index outside the list selects none.
  virtual int ItemIndex(Control control) const = 0;
  virtual void SetItemIndex(Control control, int index) = 0;

  // A combo box's items; a sorted one (OUTPRINTER) keeps them in alphabetical order.
  virtual std::vector<std::string> Items(Control control) const = 0;
  virtual void ClearItems(Control control) = 0;
  virtual void AddItem(Control control, std::string_view text) = 0;

  virtual CalendarDate Date(Control control) const = 0;
  virtual void SetDate(Control control, CalendarDate date) = 0;

  virtual bool Enabled(Control control) const = 0;
  virtual void SetEnabled(Control control, bool enabled) = 0;

  // Services of the window: redraw one control now, let it handle its pending events now, and
  // show a message in a box with one OK button (waiting for it).
  virtual void RedrawNow(Control control) = 0;
  virtual void ProcessPendingEvents() = 0;
  virtual void ShowMessage(std::string_view message) = 0;
};

}  // namespace halyard
