#pragma once
// The Linux face of the main form: the Qt window built from the form description, the form
// seam over its widgets (WidgetView) and the window seam over its geometry, focus and screen.
// The form's logic (TForm5) does the rest; this face turns the tester's clicks and keys into
// its handlers.

#include <memory>
#include <string>
#include <string_view>

#include <QWidget>

#include "form/Halyard1.h"
#include "form/form_window.h"
#include "form/qt/widget_view.h"
#include "output/print/qt_gdi_printer.h"

namespace halyard {

class QtMainWindow final : public QWidget, public WidgetView, public FormWindow {
 public:
  // Builds the controls, then the form's logic over them, which runs FormCreate. After a
  // refused or failed start Form().TerminateRequested() tells the caller to end. `printDialog`
  // is PrintDialog1, shown as the printer channel is prepared.
  QtMainWindow(FormServices services, PrintSetupDialog printDialog, QWidget* parent = nullptr);
  ~QtMainWindow() override;

  TForm5& Form() { return *form_; }
  // The printer channel behind "GDI printer".
  QtGdiPrinter& Printer() { return printer_; }

  // The window seam.
  Rect Geometry(std::string_view control) const override;
  void SetGeometry(std::string_view control, const Rect& place) override;
  Rect ClientArea() const override { return {0, 0, width(), height()}; }
  void SetClientSize(int width, int height) override { setFixedSize(width, height); }
  Rect Frame() const override;
  Rect WorkArea() const override;
  void MoveFrame(int left, int top) override { move(left, top); }
  std::string Focused() const override;
  void Focus(std::string_view control) override;
  void SetHint(std::string_view control, std::string_view text) override;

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

  QtGdiPrinter printer_;
  std::unique_ptr<TForm5> form_;
};

}  // namespace halyard
