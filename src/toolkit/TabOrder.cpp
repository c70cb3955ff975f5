#include "toolkit/TabOrder.h"

#include <QWidget>

namespace discat::toolkit {

void SetTabOrder(std::initializer_list<const Control*> controls) {
  const Control* previous = nullptr;
  for (const Control* control : controls) {
    if (previous != nullptr) QWidget::setTabOrder(previous->Widget(), control->Widget());
    previous = control;
  }
}

}  // namespace discat::toolkit
