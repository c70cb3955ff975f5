/*
 * Stacks widgets top to bottom, ordinary items at the height they ask for and the fill item last,
 * taking what remains. items_ owns the layout items in that order, and fill_ points at its last
 * entry or is null.
 */
#include "toolkit/qt/ClippingColumn.h"

#include <QWidget>
#include <algorithm>

namespace discat::toolkit {

ClippingColumn::ClippingColumn(QWidget* parent) : QLayout(parent) {}

ClippingColumn::~ClippingColumn() {
  // Deletes the layout items only; the widgets, reparented by addChildWidget, stay with the
  // parent.
  for (QLayoutItem* item : items_) delete item;
}

void ClippingColumn::AddTop(QWidget* widget) {
  addChildWidget(widget);
  // Inserting before the fill keeps it the last item.
  const auto place = fill_ != nullptr ? items_.end() - 1 : items_.end();
  items_.insert(place, new QWidgetItem(widget));
  invalidate();
}

void ClippingColumn::SetFill(QWidget* widget) {
  addChildWidget(widget);
  fill_ = new QWidgetItem(widget);
  items_.push_back(fill_);
  invalidate();
}

void ClippingColumn::addItem(QLayoutItem* item) {
  const auto place = fill_ != nullptr ? items_.end() - 1 : items_.end();
  items_.insert(place, item);
}

int ClippingColumn::count() const {
  return static_cast<int>(items_.size());
}

QLayoutItem* ClippingColumn::itemAt(int index) const {
  return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* ClippingColumn::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  // Taking the fill out clears fill_, so later insertions go to the end.
  if (item == fill_) fill_ = nullptr;
  return item;
}

int ClippingColumn::HeightOf(const QLayoutItem* item) {
  return std::max(item->sizeHint().height(), item->minimumSize().height());
}

int ClippingColumn::Gap() const {
  // spacing() is -1 when none is set, which counts as no gap.
  return std::max(spacing(), 0);
}

QSize ClippingColumn::sizeHint() const {
  int width = 0;
  int height = 0;
  int shown = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width = std::max(width, item->sizeHint().width());
    height += HeightOf(item);
    ++shown;
  }
  // Gaps fall only between shown items: three shown items with spacing 6 add 12.
  height += Gap() * std::max(shown - 1, 0);
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

// The column asks for no room at all, so that neither a wide bar nor a tall stack of bars can
// make the window larger than the user made it.
QSize ClippingColumn::minimumSize() const {
  return {0, 0};
}

Qt::Orientations ClippingColumn::expandingDirections() const {
  return fill_ != nullptr ? Qt::Vertical : Qt::Orientations();
}

void ClippingColumn::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect area = contentsRect();
  int taken = 0;
  int shown = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    if (item != fill_) taken += HeightOf(item);
    ++shown;
  }
  taken += Gap() * std::max(shown - 1, 0);
  int top = area.top();
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // Example: an area 300 high, bars of 30 and 40, gap 6 and the fill shown give taken = 30 + 40
    // + 12 = 82, so the fill gets 218; with an area 50 high the fill gets 0.
    const int height = item == fill_ ? std::max(area.height() - taken, 0) : HeightOf(item);
    // A widget's minimum width wins over the area's width, so a wider widget overflows and is cut
    // at the right edge.
    const int width = std::max(area.width(), item->minimumSize().width());
    item->setGeometry(QRect(area.left(), top, width, height));
    top += height + Gap();
  }
}

}  // namespace discat::toolkit
