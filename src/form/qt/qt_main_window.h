#pragma once
// The Linux face of the main form: the Qt window built from the form description, the form
// seam over its widgets (WidgetView) and the window seam over its geometry, focus and screen.
// The form's logic (TForm5) does the rest; this face turns the tester's clicks and keys into
// its handlers.

#include <memory>
#include <string>
#include <string_view>

#include <QWidget>

class QScrollArea;

#include "form/Halyard1.h"
#include "form/form_window.h"
#include "form/qt/module_printer.h"
#include "form/qt/widget_view.h"

namespace halyard {

class QtMainWindow final : public QWidget, public WidgetView, public FormWindow {
 public:
  // Builds the controls, then the form's logic over them, which runs FormCreate. After a
  // refused or failed start Form().TerminateRequested() tells the caller to end. Without a printer
  // or a printer list in `services`, the window's own, from its printer module; `printDialog`
  // answers PrintDialog1, shown as the printer channel is prepared, in its place (none: shown).
  QtMainWindow(FormServices services, PrintDialogAnswer printDialog = {},
               QWidget* parent = nullptr);
  ~QtMainWindow() override;

  TForm5& Form() { return *form_; }
  // The printer channel behind "GDI printer".
  ModulePrinter& Printer() { return printer_; }

  // The window seam.
  Rect Geometry(std::string_view control) const override;
  void SetGeometry(std::string_view control, const Rect& place) override;
  // The controls stand on a canvas of the client area's size inside a scroll area that fills
  // the window: where the window shows the whole canvas, the scroll area shows no bar and the
  // window's pixels are the canvas's.
  Rect ClientArea() const override;
  void SetClientSize(int width, int height) override;
  Rect View() const override { return {0, 0, width(), height()}; }
  void SetView(int width, int height) override;
  int ScrollBarBreadth() const override;
  Rect Frame() const override;
  Rect WorkArea() const override;
  Rect WorkAreaAt(int left, int top) const override;
  void MoveFrame(int left, int top) override { move(left, top); }
  std::string Focused() const override;
  void Focus(std::string_view control) override;
  void SetHint(std::string_view control, std::string_view text) override;
  void SetAccessibleText(std::string_view control, std::string_view name,
                         std::string_view description) override;
  void ShowContents(std::string_view box, bool shown) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Tab and Shift+Tab follow the form's tab order; the date picker is two stops here, its check
  // box and then its date field while that takes input.
  bool focusNextPrevChild(bool next) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* Named(std::string_view name) const;
  void ConnectHandlers();
  void Handle(TForm5::Handler handler) { form_->Handle(handler); }

  ModulePrinter printer_;
  QScrollArea* scroll_;
  QWidget* canvas_;
  NamedControls controls_;  // the design's controls by name; they live as long as the window
  std::unique_ptr<TForm5> form_;
};

}  // namespace halyard
