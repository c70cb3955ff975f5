#include "toolkit/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace discat::toolkit {

namespace {

Qt::CursorShape CursorOf(PointerShape shape) {
  switch (shape) {
    case PointerShape::kWait:
      return Qt::WaitCursor;
    case PointerShape::kBusy:
      return Qt::BusyCursor;
    case PointerShape::kNormal:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

// The platform applies an override cursor to the native windows at once (on X11 it also flushes
// the request to the display), so no event loop has to run for it to show.
PointerOverride::PointerOverride(PointerShape shape) noexcept {
  if (QGuiApplication::instance() == nullptr) return;
  try {
    QGuiApplication::setOverrideCursor(QCursor(CursorOf(shape)));
    applied_ = true;
  } catch (...) {
    // Without memory for a cursor the pointer simply keeps its shape.
  }
}

PointerOverride::~PointerOverride() {
  if (applied_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace discat::toolkit
