// The Qt side of the toolkit's classes, which the window logic never sees: the widget behind a
// control, the main window behind the form, the view behind the grid, the menu and the box that
// stops long work. For the toolkit's own files, and for the tests, which drive the real widgets.
#pragma once

#include <QWidget>
#include <functional>
#include <string_view>

#include "toolkit/Controls.h"
#include "toolkit/FormWindow.h"
#include "toolkit/ProgressBox.h"
#include "toolkit/StringGrid.h"
#include "toolkit/qt/MainWindow.h"

class QMenu;
class QMessageBox;
class QTableView;

namespace discat::toolkit {

struct Control::Native {
  QWidget* widget;
};

// What the toolkit's classes keep to themselves, opened for the toolkit's own files.
class QtAccess {
 public:
  static QWidget* Widget(const Control& control) { return control.native_->widget; }
  static MainWindow& Window(FormWindow& form) { return *form.window_; }
  static QTableView* View(const StringGrid& grid);
  static QMenu* Menu(const PopupMenu& menu);

  // A box over owner (none: over no window).
  static ProgressBox ProgressBoxOver(QWidget* owner);
  // Runs inside the box's event loop once the box is on the screen, for tests that press its
  // keys and buttons or the window's.
  static void OnShown(ProgressBox& box, std::function<void(QMessageBox&)> observer);

  // An edit on any widget, for the toolkit's tests.
  static LineEdit LineEditOn(HandlerGuard& guard, QWidget* parent, int max_length,
                             std::string_view accessible_name) {
    return LineEdit(guard, Control::Native{parent}, max_length, accessible_name);
  }
};

// The same, by shorter names.
inline QWidget* WidgetOf(const Control& control) {
  return QtAccess::Widget(control);
}
inline MainWindow& WindowOf(FormWindow& form) {
  return QtAccess::Window(form);
}
inline QTableView* ViewOf(const StringGrid& grid) {
  return QtAccess::View(grid);
}
inline QMenu* MenuOf(const PopupMenu& menu) {
  return QtAccess::Menu(menu);
}
inline void OnBoxShown(ProgressBox& box, std::function<void(QMessageBox&)> observer) {
  QtAccess::OnShown(box, std::move(observer));
}

}  // namespace discat::toolkit
