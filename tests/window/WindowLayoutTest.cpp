// The bars above the grid never change the window's size: each takes the window's width and
// cuts off what does not fit, and the grid takes the room left below them, down to none.
#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// Counts the resize events of a widget.
class ResizeCounter : public QObject {
 public:
  explicit ResizeCounter(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~ResizeCounter() override { widget_->removeEventFilter(this); }
  ResizeCounter(const ResizeCounter&) = delete;
  ResizeCounter& operator=(const ResizeCounter&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Resize) ++count;
    return false;
  }

  int count = 0;

 private:
  QWidget* widget_;
};

std::vector<int> ColumnWidths(const Tmainform& form) {
  std::vector<int> widths;
  for (int column = 0; column < 6; ++column) widths.push_back(form.discat->ColumnWidth(column));
  return widths;
}

std::vector<toolkit::BandBar*> VisibleBars(const Tmainform& form) {
  std::vector<toolkit::BandBar*> bars;
  for (toolkit::BandBar* bar : {form.find_bar.CoolBar1.get(), form.filter_bar.CoolBar2.get(),
                                form.edit_bar.CoolBar3.get()}) {
    if (bar->Visible()) bars.push_back(bar);
  }
  return bars;
}

struct BarsCase {
  const char* name;
  std::vector<Qt::Key> ctrl_keys;  // the shortcuts that open the bars
};

void PrintTo(const BarsCase& bars, std::ostream* out) {
  *out << bars.name;
}

class OpeningBarsTest : public WindowTest, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(OpeningBarsTest, LeavesTheWindowsSizeAndTheColumnWidths) {
  const BarsCase& bars = GetParam();
  Tmainform& form = OpenWith(SampleLines(20));
  WindowOf(form.Window()).resize(400, 300);
  QApplication::processEvents();
  const std::vector<int> widths = ColumnWidths(form);
  ResizeCounter resizes(&WindowOf(form.Window()));

  for (const Qt::Key key : bars.ctrl_keys) {
    PressKey(ViewOf(*form.discat), key, Qt::ControlModifier);
  }
  QApplication::processEvents();

  EXPECT_EQ(WindowOf(form.Window()).size(), QSize(400, 300));
  EXPECT_EQ(resizes.count, 0) << "FormResize ran";
  EXPECT_EQ(ColumnWidths(form), widths);
  // Each bar spans the window, one under the other; the grid has the room below them, if any.
  const std::vector<toolkit::BandBar*> shown = VisibleBars(form);
  ASSERT_EQ(shown.size(), bars.ctrl_keys.size());
  int top = 0;
  for (const toolkit::BandBar* bar : shown) {
    EXPECT_EQ(WidgetOf(*bar)->geometry(), QRect(0, top, 400, WidgetOf(*bar)->height()));
    top += WidgetOf(*bar)->height();
  }
  const QWidget* grid = ViewOf(*form.discat);
  const int client_height = grid->parentWidget()->height();
  EXPECT_EQ(grid->geometry(), QRect(0, top, 400, std::max(client_height - top, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    Bars, OpeningBarsTest,
    ::testing::Values(BarsCase{"Find", {Qt::Key_F}}, BarsCase{"Filter", {Qt::Key_S}},
                      BarsCase{"Edit", {Qt::Key_E}},
                      BarsCase{"FindAndEdit", {Qt::Key_F, Qt::Key_E}},
                      // Taller together than the window: the grid is left no room at all.
                      BarsCase{"FilterAndEdit", {Qt::Key_S, Qt::Key_E}}),
    [](const auto& test) { return std::string(test.param.name); });

using BarLayoutTest = WindowTest;

TEST_F(BarLayoutTest, TheWindowCanBeMadeNarrowerThanAnOpenBar) {
  Tmainform& form = OpenWith(SampleLines(3));
  for (const Qt::Key key : {Qt::Key_S, Qt::Key_E}) {
    PressKey(ViewOf(*form.discat), key, Qt::ControlModifier);
  }
  QApplication::processEvents();
  ASSERT_GE(WidgetOf(*form.edit_bar.Panel3)->width(), 623);

  WindowOf(form.Window()).resize(300, 250);
  QApplication::processEvents();

  EXPECT_EQ(WindowOf(form.Window()).size(), QSize(300, 250));
  // The bars take the window's width; their panels keep theirs and are cut off at its edge.
  EXPECT_EQ(WidgetOf(*form.filter_bar.CoolBar2)->width(), 300);
  EXPECT_EQ(WidgetOf(*form.edit_bar.CoolBar3)->width(), 300);
  EXPECT_EQ(WidgetOf(*form.filter_bar.Panel2)->width(), 623);
  EXPECT_EQ(WidgetOf(*form.edit_bar.Panel3)->width(), 623);
  EXPECT_EQ(ViewOf(*form.discat)->height(), 0);
  // The columns follow the window as always.
  EXPECT_EQ(ColumnWidths(form), (std::vector<int>{40, 75, 125, 39, 39, 50}));
}

TEST_F(BarLayoutTest, ClosingABarGivesItsRoomBackToTheGrid) {
  Tmainform& form = OpenWith(SampleLines(3));
  QApplication::processEvents();
  const QRect grid_alone = ViewOf(*form.discat)->geometry();
  PressKey(ViewOf(*form.discat), Qt::Key_I, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_LT(ViewOf(*form.discat)->height(), grid_alone.height());

  form.edit_bar.Button4->Click();  // "Cancel"
  QApplication::processEvents();

  EXPECT_EQ(ViewOf(*form.discat)->geometry(), grid_alone);
}

}  // namespace
}  // namespace discat::testing
