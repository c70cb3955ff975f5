// The string grid shows a source of its own without copying it: the view asks the source for
// the cells it shows, an empty source gives one blank row, and the view hears of each change, a
// refill going back to row 1 and rows that come or go keeping the selection on its row.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>
#include <string>
#include <vector>

#include "toolkit/FormWindow.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/SilentBoxes.h"
#include "toolkit/StringGrid.h"
#include "toolkit/qt/QtAccess.h"

namespace discat::toolkit {
namespace {

// Rows of "r:c" texts, with a count that the test sets, and a record of the rows asked for.
class CountingSource : public GridSource {
 public:
  int DataRows() const override { return rows; }
  std::string CellText(int column, int row) const override {
    asked.push_back(row);
    return std::to_string(row) + ":" + std::to_string(column);
  }

  int rows = 0;
  mutable std::vector<int> asked;
};

class StringGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  QAbstractItemModel* Model() const { return ViewOf(grid_)->model(); }
  std::string ViewCell(int column, int row) const {
    return Model()->index(row - 1, column).data().toString().toStdString();
  }

  // The source outlives the window, whose view may ask it for cells until it goes.
  CountingSource source_;
  SilentBoxes boxes_;
  HandlerGuard guard_{boxes_};
  FormWindow form_{guard_};
  MainWindow& window_ = WindowOf(form_);
  StringGrid grid_{form_, source_};
};

TEST_F(StringGridTest, AnEmptySourceShowsOneBlankRowAndTheHeader) {
  grid_.SetHeader(1, "Demo name");
  EXPECT_EQ(grid_.RowCount(), 2);
  EXPECT_EQ(Model()->rowCount(), 1);
  for (int column = 0; column < StringGrid::kColumns; ++column)
    EXPECT_EQ(grid_.Cell(column, 1), "");
  EXPECT_EQ(grid_.Cell(1, 0), "Demo name");
  EXPECT_EQ(Model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Demo name");
  EXPECT_THROW(grid_.SetCurrentRow(2), GridIndexError);
}

TEST_F(StringGridTest, TheViewAsksOnlyForTheRowsOnScreen) {
  grid_.Refill([this] { source_.rows = 1000000; });
  source_.asked.clear();
  ViewOf(grid_)->viewport()->repaint();
  ASSERT_FALSE(source_.asked.empty());
  for (const int row : source_.asked) EXPECT_LE(row, 100);
  EXPECT_EQ(ViewCell(3, 999999), "999999:3");
}

TEST_F(StringGridTest, ARefillSelectsRowOneAndRowsThatGoMoveTheSelectionToTheLastRow) {
  grid_.Refill([this] { source_.rows = 50; });
  grid_.SetCurrentRow(40);
  grid_.Refill([this] { source_.rows = 60; });
  EXPECT_EQ(grid_.SelectedRow(), 1);
  EXPECT_EQ(grid_.RowCount(), 61);

  grid_.SetCurrentRow(30);
  source_.rows = 61;
  grid_.RowsChangedFrom(30);
  EXPECT_EQ(grid_.SelectedRow(), 30);
  EXPECT_EQ(Model()->rowCount(), 61);

  grid_.SetCurrentRow(61);
  source_.rows = 60;
  grid_.RowsChangedFrom(61);
  EXPECT_EQ(grid_.SelectedRow(), 60);
  EXPECT_EQ(ViewOf(grid_)->selectionModel()->selectedRows().size(), 1);

  source_.rows = 0;
  grid_.RowsChangedFrom(1);
  EXPECT_EQ(grid_.RowCount(), 2);
  EXPECT_EQ(grid_.SelectedRow(), 1);
  EXPECT_EQ(ViewCell(0, 1), "");
}

}  // namespace
}  // namespace discat::toolkit
