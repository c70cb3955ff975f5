// A column of widgets one under the other, each at its preferred height and the column's full
// width, that never asks its window for room. A widget wider than the column keeps its minimum
// width and is cut off at the column's right edge; the widget that fills the column takes the
// height left below the others, down to nothing. So showing or hiding a widget in it never
// changes the size of the window around it.
#pragma once

#include <QLayout>
#include <vector>

namespace discat::toolkit {

class ClippingColumn : public QLayout {
 public:
  explicit ClippingColumn(QWidget* parent);
  ~ClippingColumn() override;
  ClippingColumn(const ClippingColumn&) = delete;
  ClippingColumn& operator=(const ClippingColumn&) = delete;

  // Adds a widget under those added before it, above the filling widget.
  void AddTop(QWidget* widget);
  // The widget that takes the height left over, below all the others.
  void SetFill(QWidget* widget);

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;
  Qt::Orientations expandingDirections() const override;

 private:
  // The height that the item asks for: its preferred height, at least its minimum.
  static int HeightOf(const QLayoutItem* item);
  // The room between two shown widgets.
  int Gap() const;

  // Top to bottom; the filling item, when there is one, is the last.
  std::vector<QLayoutItem*> items_;
  QLayoutItem* fill_ = nullptr;
};

}  // namespace discat::toolkit
