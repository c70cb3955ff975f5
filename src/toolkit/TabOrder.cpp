/*
 * Links each listed control's widget to the next through QWidget::setTabOrder, pair by pair, so
 * Tab follows the list.
 */
#include "toolkit/TabOrder.h"

#include <QWidget>

#include "toolkit/qt/QtAccess.h"

namespace discat::toolkit {

void SetTabOrder(std::initializer_list<const Control*> controls) {
  const Control* previous = nullptr;
  for (const Control* control : controls) {
    if (previous != nullptr) QWidget::setTabOrder(WidgetOf(*previous), WidgetOf(*control));
    previous = control;
  }
}

}  // namespace discat::toolkit
