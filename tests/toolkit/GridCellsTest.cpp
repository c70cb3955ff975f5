#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "toolkit/GridCells.h"

namespace discat::toolkit {
namespace {

constexpr std::size_t kCompactionWaste = GridCells::kCompactionWaste;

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

// Rows written the way a fill writes them, then rewritten many times over: the arena spans
// several chunks, the fills' leftovers are rewritten away once they outweigh the rows in use,
// and every row keeps its own texts.
TEST(GridCellsTest, ManyRowsSurviveChunksAndCompaction) {
  GridCells cells;
  constexpr int kRows = 200000;
  constexpr int kPasses = 4;
  for (int pass = 0; pass < kPasses; ++pass) {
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
    const std::string tag = std::to_string(kPasses - 1) + ":" + std::to_string(row) + ":" +
                            std::string(static_cast<std::size_t>(row % 40), 'p');
    ASSERT_EQ(cells.Cell(5, row), tag + "5") << row;
    ASSERT_EQ(cells.Cell(0, row), std::to_string(row));
  }
  EXPECT_GE(cells.Compactions(), 1);
  const std::size_t live = cells.LiveBytesByWalkingRows();
  EXPECT_EQ(cells.ArenaBytes(), live + cells.WastedBytes());
  EXPECT_LE(cells.WastedBytes(), std::max(kCompactionWaste, live));
}

// Texts that look like numbers but are not the grid's own row numbers stay texts, whatever the
// cell held before.
TEST(GridCellsTest, ColumnZeroReadsBackEveryText) {
  const std::string texts[] = {"-1",         "0",          "-0",  "01", "+5",
                               "-00000001",  " 3",         "3 ",  "",   "999999999",
                               "1000000000", "2147483648", "12a", "x"};
  for (const std::string& text : texts) {
    for (const bool number_before : {false, true}) {
      GridCells cells;
      if (number_before) {
        cells.SetNumberCell(0, 1, 42);
      } else {
        cells.SetCell(0, 1, "old");
      }
      cells.SetCell(0, 1, text);
      EXPECT_EQ(cells.Cell(0, 1), text) << "after " << (number_before ? "42" : "old");
    }
  }
  GridCells cells;
  for (const long long value : {-1LL, 0LL, -2147483648LL, 2147483647LL, 2147483648LL, 7LL}) {
    cells.SetCell(0, 1, "old");
    cells.SetNumberCell(0, 1, value);
    EXPECT_EQ(cells.Cell(0, 1), std::to_string(value));
  }
}

// A row number copied to a row far away, where it is no longer near its own row, still reads
// back as the number it was.
TEST(GridCellsTest, RowNumbersFollowTheirRowsWhereverTheyAreCopied) {
  GridCells cells;
  constexpr int kRows = 600;
  cells.SetRowCount(kRows);
  for (int row = 1; row < kRows; ++row) cells.SetNumberCell(0, row, row);
  cells.SetCell(5, 2, "two");
  cells.CopyRow(1, kRows - 1);
  cells.CopyRow(kRows - 2, 2);
  cells.CopyRow(300, 1);
  cells.SetNumberCell(0, kRows - 1, 7);
  EXPECT_EQ(RowText(cells, 1), "599|||||");
  EXPECT_EQ(RowText(cells, 300), "599|||||");
  EXPECT_EQ(RowText(cells, kRows - 2), "2|||||two");
  EXPECT_EQ(RowText(cells, kRows - 1), "7|||||");
  cells.SetNumberCell(0, 300, 300);
  cells.SetNumberCell(0, kRows - 2, kRows - 2);
  EXPECT_EQ(RowText(cells, 300), "300|||||");
  EXPECT_EQ(RowText(cells, kRows - 2), "598|||||two");
  EXPECT_EQ(RowText(cells, 2), "2|||||two");
}

// The arena's bookkeeping under the grid's own operations in random order, against a plain copy
// of the texts. Some texts are so long that the leftovers soon call for rewrites.
class GridCellsBookkeepingTest : public ::testing::Test {
 protected:
  using Texts = std::array<std::string, GridCells::kColumns>;

  const std::string& SomeText() {
    static const std::vector<std::string> kTexts = {"",
                                                    "",
                                                    "a",
                                                    "Frozen Quasar",
                                                    "Jugglers",
                                                    "A12",
                                                    "300K",
                                                    std::string(80, 'c'),
                                                    "-1",
                                                    "0",
                                                    "01",
                                                    "17",
                                                    "-0",
                                                    "2147483648",
                                                    std::string(300, 'L')};
    return kTexts[random_() % kTexts.size()];
  }
  // Now and then a text so long that rewriting its row wastes a quarter of a megabyte.
  const std::string& OftenLongText() { return random_() % 12 == 0 ? long_text_ : SomeText(); }
  int SomeRow() { return static_cast<int>(random_() % model_.size()); }

  void SetCell() {
    const int column = static_cast<int>(random_() % GridCells::kColumns);
    const int row = SomeRow();
    const std::string& text = OftenLongText();
    cells_.SetCell(column, row, text);
    model_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
  }
  void SetNumberCell() {
    const int column = random_() % 3 == 0 ? static_cast<int>(random_() % GridCells::kColumns) : 0;
    const int row = SomeRow();
    // Numbers near their row, as the window writes them, and numbers anywhere.
    const long long value = random_() % 2 == 0 ? row + static_cast<long long>(random_() % 261) - 130
                                               : static_cast<long long>(random_() % 5000) - 100;
    cells_.SetNumberCell(column, row, value);
    model_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::to_string(value);
  }
  void CopyRow() {
    const int destination = SomeRow();
    const int source = SomeRow();
    cells_.CopyRow(destination, source);
    model_[static_cast<std::size_t>(destination)] = model_[static_cast<std::size_t>(source)];
  }
  void SetRowCount() {
    const int count = static_cast<int>(random_() % 48);
    cells_.SetRowCount(count);
    model_.resize(static_cast<std::size_t>(count));
  }
  // A fill's way of writing: a new last row, written column after column.
  void AppendRow() {
    const int row = cells_.RowCount();
    cells_.SetRowCount(row + 1);
    model_.emplace_back();
    cells_.SetNumberCell(0, row, row);
    model_.back()[0] = std::to_string(row);
    for (int column = 1; column < GridCells::kColumns; ++column) {
      const std::string& text = OftenLongText();
      cells_.SetCell(column, row, text);
      model_.back()[static_cast<std::size_t>(column)] = text;
    }
  }

  void RunOneOperation() {
    const auto roll = random_() % 100;
    if (model_.empty() || roll < 5) {
      SetRowCount();
    } else if (roll < 45) {
      SetCell();
    } else if (roll < 60) {
      SetNumberCell();
    } else if (roll < 80) {
      CopyRow();
    } else {
      AppendRow();
    }
  }

  void ExpectCountedWasteIsUnusedBytes() {
    const std::size_t live = cells_.LiveBytesByWalkingRows();
    ASSERT_EQ(cells_.ArenaBytes(), live + cells_.WastedBytes());
    // Waste that is both large and the bigger part of the arena is rewritten at once.
    ASSERT_FALSE(cells_.WastedBytes() >= kCompactionWaste && cells_.WastedBytes() >= live);
  }

  void ExpectModelTexts() {
    ASSERT_EQ(static_cast<std::size_t>(cells_.RowCount()), model_.size());
    for (std::size_t row = 0; row < model_.size(); ++row) {
      for (std::size_t column = 0; column < GridCells::kColumns; ++column) {
        ASSERT_EQ(cells_.Cell(static_cast<int>(column), static_cast<int>(row)), model_[row][column])
            << "row " << row << " column " << column;
      }
    }
  }

  std::mt19937_64 random_{20240613};
  const std::string long_text_ = std::string(std::size_t{256} << 10, 'G');
  GridCells cells_;
  std::vector<Texts> model_ = std::vector<Texts>(2);
};

TEST_F(GridCellsBookkeepingTest, RandomOperationsKeepTextsAndCountWasteExactly) {
  for (int step = 0; step < 20000; ++step) {
    RunOneOperation();
    ASSERT_NO_FATAL_FAILURE(ExpectCountedWasteIsUnusedBytes()) << "step " << step;
    if (step % 50 == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectModelTexts()) << "step " << step;
    }
  }
  ExpectModelTexts();
  // The run has been long enough to rewrite the arena several times.
  EXPECT_GE(cells_.Compactions(), 3);
}

// A block shared by more rows than its count byte can hold: its bytes are wasted only when the
// last of the rows lets go of it, and a rewrite keeps the rows sharing it.
TEST_F(GridCellsBookkeepingTest, BlockSharedByHundredsOfRows) {
  constexpr int kRows = 1200;
  cells_.SetRowCount(kRows);
  model_.resize(kRows);
  // A block before the shared one, soon wasted, so that every rewrite moves the shared block.
  cells_.SetCell(3, 0, "first");
  cells_.SetCell(3, 1, "shared");
  model_[1][3] = "shared";
  for (int row = 2; row < kRows; ++row) {
    cells_.CopyRow(row, 1);
    model_[static_cast<std::size_t>(row)] = model_[1];
  }
  ExpectCountedWasteIsUnusedBytes();
  EXPECT_EQ(cells_.WastedBytes(), 0u);
  cells_.SetCell(3, 0, "moved");
  model_[0][3] = "moved";
  // Each row lets go of the shared block in turn. Every other row takes a very long text that
  // the next row's turn replaces again, so the arena is rewritten while hundreds of rows still
  // share the block.
  for (int row = 1; row < kRows; ++row) {
    const std::string& text = row % 2 == 1 ? long_text_ : std::string("own");
    cells_.SetCell(3, row, text);
    model_[static_cast<std::size_t>(row)][3] = text;
    if (row % 2 == 0) {
      cells_.SetCell(3, row - 1, "again");
      model_[static_cast<std::size_t>(row - 1)][3] = "again";
    }
    ASSERT_NO_FATAL_FAILURE(ExpectCountedWasteIsUnusedBytes()) << "row " << row;
  }
  ExpectModelTexts();
  EXPECT_GE(cells_.Compactions(), 1);
}

// Writes rows 1 to rows the way FillGrid does (row count 2, then each row at the end), every
// text at its field's full length.
void FillLikeTheWindow(GridCells& cells, int rows, char letter) {
  constexpr std::size_t kWidths[] = {80, 80, 20, 20, 80};
  cells.SetRowCount(2);
  for (int row = 1; row <= rows; ++row) {
    cells.SetNumberCell(0, row, row);
    for (int column = 1; column < GridCells::kColumns; ++column) {
      std::string text = std::to_string(row);
      text.resize(kWidths[column - 1], letter);
      cells.SetCell(column, row, text);
    }
    cells.SetRowCount(cells.RowCount() + 1);
  }
  cells.SetRowCount(cells.RowCount() - 1);
}

// A fill far bigger than the waste that calls for a rewrite writes each text once: no rewrite
// while it runs, and nothing wasted but the ends of full chunks. The next fill drops the rows
// first, which leaves only the two kept rows to move.
TEST(GridCellsTest, FillOfLongRowsMakesNoRewrite) {
  constexpr int kRows = 300000;
  GridCells cells;
  FillLikeTheWindow(cells, kRows, 'a');
  EXPECT_EQ(cells.Compactions(), 0);
  EXPECT_GT(cells.ArenaBytes(), 80 * kRows);
  EXPECT_LT(cells.WastedBytes(), cells.ArenaBytes() / 1000);

  const std::size_t first_fill_bytes = cells.ArenaBytes();
  cells.SetRowCount(2);
  EXPECT_EQ(cells.Compactions(), 1);
  EXPECT_LT(cells.ArenaBytes(), std::size_t{1} << 10);
  // The emptied chunks, all but the one still in use, wait for the fill that follows.
  EXPECT_GT(cells.SpareBytes(), first_fill_bytes - first_fill_bytes / 8);
  FillLikeTheWindow(cells, kRows, 'b');
  EXPECT_EQ(cells.Compactions(), 1);
  EXPECT_EQ(cells.SpareBytes(), 0u);
  EXPECT_EQ(cells.ArenaBytes(), cells.LiveBytesByWalkingRows() + cells.WastedBytes());
  for (int row = 1; row <= kRows; row += 9973) {
    std::string comment = std::to_string(row);
    comment.resize(80, 'b');
    ASSERT_EQ(cells.Cell(5, row), comment);
    ASSERT_EQ(cells.Cell(0, row), std::to_string(row));
  }

  // A much smaller fill keeps no more than it uses: the spare chunks go when it ends.
  cells.SetRowCount(2);
  FillLikeTheWindow(cells, 1000, 'c');
  EXPECT_EQ(cells.SpareBytes(), 0u);
  EXPECT_LT(cells.ArenaBytes(), std::size_t{1} << 20);
}

#ifndef DISCAT_SANITIZED
// Memory that runs out in the middle of a fill (here a cap on the address space, which the
// sanitizers' own reservations would defeat) fails the write that needed it and leaves every row
// whole and the arena's bookkeeping exact; once memory is back, writing goes on.
bool FillUntilMemoryRunsOut() {
  std::ifstream statm("/proc/self/statm");
  std::size_t mapped_pages = 0;
  statm >> mapped_pages;
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  const rlimit roomy = limit;
  limit.rlim_cur = mapped_pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{96} << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) return false;

  GridCells cells;
  const std::string text(80, 'x');
  int row = 1;
  int failed_column = -1;
  try {
    for (;; ++row) {
      cells.SetRowCount(row + 1);
      for (int column = 1; column < GridCells::kColumns; ++column) {
        failed_column = column;
        cells.SetCell(column, row, text + std::to_string(row));
      }
      failed_column = -1;
      cells.SetNumberCell(0, row, row);
    }
  } catch (const std::bad_alloc&) {
  }
  setrlimit(RLIMIT_AS, &roomy);

  bool whole =
      row > 1000 && cells.ArenaBytes() == cells.LiveBytesByWalkingRows() + cells.WastedBytes();
  for (int written = 1; written < row; ++written) {
    whole = whole && cells.Cell(0, written) == std::to_string(written) &&
            cells.Cell(5, written) == text + std::to_string(written);
  }
  // The row being written keeps the cells written before the failure, and only those.
  for (int column = 1; column < GridCells::kColumns && row < cells.RowCount(); ++column) {
    const bool written = failed_column < 0 || column < failed_column;
    whole = whole && cells.Cell(column, row) == (written ? text + std::to_string(row) : "");
  }
  cells.SetRowCount(row + 2);
  cells.SetCell(3, row + 1, "after");
  return whole && cells.Cell(3, row + 1) == "after";
}

TEST(GridCellsDeathTest, RunningOutOfMemoryLeavesEveryRowWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(FillUntilMemoryRunsOut() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace discat::toolkit
