#include <gtest/gtest.h>

#include <string>

#include "toolkit/GridCells.h"

namespace discat::toolkit {
namespace {

std::string RowText(const GridCells& cells, int row) {
  std::string text;
  for (int column = 0; column < GridCells::kColumns; ++column) {
    if (column > 0) text += '|';
    text += cells.Cell(column, row);
  }
  return text;
}

void WriteRow(GridCells& cells, int row, const std::string& tag) {
  cells.SetNumberCell(0, row, row);
  for (int column = 1; column < GridCells::kColumns; ++column) {
    cells.SetCell(column, row, tag + std::to_string(column));
  }
}

TEST(GridCellsTest, StartsWithTwoEmptyRows) {
  GridCells cells;
  EXPECT_EQ(cells.RowCount(), 2);
  EXPECT_EQ(RowText(cells, 1), "|||||");
}

TEST(GridCellsTest, CellsWrittenInAnyOrderReadBackWhole) {
  GridCells cells;
  cells.SetRowCount(4);
  cells.SetCell(5, 1, "comment");
  cells.SetCell(1, 1, "name");
  cells.SetCell(3, 1, std::string(300, 'x'));  // a length above one byte
  cells.SetCell(1, 1, "");
  cells.SetCell(0, 1, "01");  // not a row number: kept as text
  EXPECT_EQ(RowText(cells, 1), "01|||" + std::string(300, 'x') + "||comment");
  cells.SetCell(0, 1, "7");
  cells.SetNumberCell(0, 2, 12);
  EXPECT_EQ(cells.Cell(0, 1), "7");
  EXPECT_EQ(cells.Cell(0, 2), "12");
  cells.SetCell(0, 2, "");
  EXPECT_EQ(cells.Cell(0, 2), "");
}

TEST(GridCellsTest, CopiedRowsStayApartWhenOneIsWritten) {
  GridCells cells;
  cells.SetRowCount(4);
  WriteRow(cells, 1, "a");
  WriteRow(cells, 2, "b");
  cells.CopyRow(3, 2);  // row 2 wrote the arena's last cells; now it shares them
  cells.SetCell(1, 2, "changed");
  cells.SetCell(5, 3, "other");
  EXPECT_EQ(RowText(cells, 2), "2|changed|b2|b3|b4|b5");
  EXPECT_EQ(RowText(cells, 3), "2|b1|b2|b3|b4|other");
  EXPECT_EQ(RowText(cells, 1), "1|a1|a2|a3|a4|a5");
}

TEST(GridCellsTest, ShiftingRowsDownAndUpKeepsEveryText) {
  GridCells cells;
  cells.SetRowCount(6);
  for (int row = 1; row < 6; ++row) {
    // Appended rather than "r" + ...: GCC 12 at -O3 sees a false overlap (-Wrestrict) in that.
    std::string tag = "r";
    tag += std::to_string(row) + "-";
    WriteRow(cells, row, tag);
  }
  cells.SetRowCount(7);
  for (int i = 6; i > 2; --i) cells.CopyRow(i, i - 1);
  for (int column = 1; column < 6; ++column) cells.SetCell(column, 2, "new");
  for (int i = 2; i < 7; ++i) cells.SetNumberCell(0, i, i);
  EXPECT_EQ(RowText(cells, 2), "2|new|new|new|new|new");
  EXPECT_EQ(RowText(cells, 3), "3|r2-1|r2-2|r2-3|r2-4|r2-5");
  EXPECT_EQ(RowText(cells, 6), "6|r5-1|r5-2|r5-3|r5-4|r5-5");
  for (int i = 2; i < 6; ++i) cells.CopyRow(i, i + 1);
  cells.SetRowCount(6);
  EXPECT_EQ(RowText(cells, 2), "3|r2-1|r2-2|r2-3|r2-4|r2-5");
  EXPECT_EQ(RowText(cells, 5), "6|r5-1|r5-2|r5-3|r5-4|r5-5");
}

TEST(GridCellsTest, ShrinkingDropsRowsAndGrowingBringsEmptyOnes) {
  GridCells cells;
  cells.SetRowCount(5);
  WriteRow(cells, 4, "x");
  cells.SetRowCount(2);
  cells.SetRowCount(5);
  EXPECT_EQ(RowText(cells, 4), "|||||");
}

// A million rows written the way a fill writes them, then rewritten many times over: the
// arena spans several chunks and is compacted, and every row keeps its own texts.
TEST(GridCellsTest, ManyRowsSurviveChunksAndCompaction) {
  GridCells cells;
  constexpr int kRows = 200000;
  for (int pass = 0; pass < 3; ++pass) {
    cells.SetRowCount(2);
    for (int row = 1; row <= kRows; ++row) {
      WriteRow(cells, row,
               std::to_string(pass) + ":" + std::to_string(row) + ":" +
                   std::string(static_cast<std::size_t>(row % 40), 'p'));
      cells.SetRowCount(cells.RowCount() + 1);
    }
    cells.SetRowCount(cells.RowCount() - 1);
  }
  for (int row = 1; row <= kRows; row += 997) {
    const std::string tag =
        "2:" + std::to_string(row) + ":" + std::string(static_cast<std::size_t>(row % 40), 'p');
    ASSERT_EQ(cells.Cell(5, row), tag + "5") << row;
    ASSERT_EQ(cells.Cell(0, row), std::to_string(row));
  }
  EXPECT_LT(cells.ArenaBytes(), std::size_t{64} << 20);
}

}  // namespace
}  // namespace discat::toolkit
