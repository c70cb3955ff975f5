// The texts of a string grid of six columns, kept compactly enough for a million rows.
//
// Each row holds one position in a byte arena where its cells are stored one after another, each
// as a length and its bytes. Column 0, the row numbers, is kept as a number beside the position,
// so renumbering a million rows writes no text at all. Copying a row copies the position: rows
// may share their cells until one of them is written, which stores that row's cells anew at the
// end of the arena (or in place, when the row wrote the arena's last cells itself). The arena
// grows in large chunks, never by copying what it holds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace discat::toolkit {

class GridCells {
 public:
  static constexpr int kColumns = 6;

  GridCells();

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Growing adds empty rows at the end; shrinking drops the last rows and their texts.
  void SetRowCount(int count);

  void SetCell(int column, int row, std::string_view text);
  // Writes the decimal text of value, as SetCell would.
  void SetNumberCell(int column, int row, long long value) {
    if (column == 0 && value > 0 && value <= kLargestRowNumber) {
      RowAt(row).number = static_cast<std::int32_t>(value);
      return;
    }
    SetCell(column, row, std::to_string(value));
  }
  std::string Cell(int column, int row) const;
  // Every cell of source replaces the cell of destination.
  void CopyRow(int destination, int source) {
    const Row copy = RowAt(source);
    RowAt(destination) = copy;
    // The two rows now share their cells, so neither may rewrite them in place.
    if (tail_row_ == source || tail_row_ == destination) tail_row_ = -1;
  }

  // Bytes the arena holds, live or not (for tests and benchmarks).
  std::size_t ArenaBytes() const;

 private:
  static constexpr std::uint64_t kNoCells = ~std::uint64_t{0};
  // Column 0 holds its text in the arena rather than as a number.
  static constexpr std::int32_t kNumberInArena = -1;

  static constexpr long long kLargestRowNumber = 0x7FFFFFFF;

  struct Row {
    std::uint64_t cells = kNoCells;
    std::int32_t number = kNumberInArena;
  };

  Row& RowAt(int row) { return rows_.at(static_cast<std::size_t>(row)); }

  using RowTexts = std::array<std::string_view, kColumns>;

  using Chunks = std::vector<std::unique_ptr<char[]>>;

  static const char* At(const Chunks& chunks, std::uint64_t position);
  static RowTexts ReadCellsIn(const Chunks& chunks, const Row& row);
  RowTexts ReadCells(const Row& row) const { return ReadCellsIn(chunks_, row); }
  // A cell of a row with cells: where its length lies in the arena, its text, and whether every
  // cell after it is empty.
  struct CellPlace {
    std::uint64_t position = 0;
    std::string_view text;
    bool later_cells_empty = true;
  };

  CellPlace FindCell(const Row& row, int column) const;
  // Stores the row's cells anew at the end of the arena, with one of them replaced by text.
  void StoreCells(int row, int column, std::string_view text);
  // Rewrites the cell of the row that owns the arena's end, and the empty cells after it, in
  // place; false when they do not fit there.
  bool RewriteTail(const CellPlace& place, int column, std::string_view text);
  // Puts bytes at the end of the arena and returns their position.
  std::uint64_t Append(std::string_view bytes);
  void Compact();

  std::vector<Row> rows_;
  Chunks chunks_;
  // Bytes used in the last chunk.
  std::size_t used_ = 0;
  std::string scratch_;
  // The row whose cells are the last ones in the arena and not shared with another row.
  int tail_row_ = -1;
  std::size_t arena_after_compaction_ = 0;
};

}  // namespace discat::toolkit
