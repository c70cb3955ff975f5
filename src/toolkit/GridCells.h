// The texts of a string grid of six columns, kept compactly enough for ten million rows.
//
// Each row holds one position in a byte arena where its cells are stored as one block: a
// reference count, then each cell as a length and its bytes. Column 0, the row numbers, is kept
// as a number beside the position, so renumbering a million rows writes no text at all. Copying
// a row copies the position: rows share a block until one of them is written, which stores that
// row's cells anew at the end of the arena (or in place, when the row owns the arena's last block
// alone). The arena grows in large chunks, never by copying what it holds.
//
// The bytes that no row uses any more (blocks whose last reference went, and the unused ends of
// full chunks) are counted as they appear. The arena is rewritten without them only when they
// are both many and at least as many as the bytes in use, so a fill of any size writes each text
// once and copies nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace discat::toolkit {

class GridCells {
 public:
  static constexpr int kColumns = 6;
  // Wasted bytes below this many are never rewritten away, however large their share.
  static constexpr std::size_t kCompactionWaste = std::size_t{64} << 20;

  GridCells();

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Growing adds empty rows at the end; shrinking drops the last rows and their texts.
  void SetRowCount(int count);

  void SetCell(int column, int row, std::string_view text);
  // Writes the decimal text of value, as SetCell would.
  void SetNumberCell(int column, int row, long long value) {
    if (column == 0 && value >= kSmallestRowNumber && value <= kLargestRowNumber) {
      RowAt(row).number = static_cast<std::int32_t>(value);
      return;
    }
    SetCell(column, row, std::to_string(value));
  }
  std::string Cell(int column, int row) const;
  // Every cell of source replaces the cell of destination.
  void CopyRow(int destination, int source) {
    const Row copy = RowAt(source);
    Row& target = RowAt(destination);
    if (copy.cells != target.cells) {
      if (copy.cells != kNoCells) AddReference(copy.cells);
      if (target.cells != kNoCells) DropReference(target.cells);
    }
    target = copy;
    // The two rows now share their cells, so neither may rewrite them in place.
    if (tail_row_ == source || tail_row_ == destination) tail_row_ = -1;
    CompactIfWasteful();
  }

  // The arena's bookkeeping, for tests and benchmarks. Bytes the arena spans, live or not; the
  // bytes of it that no row uses; how often it was rewritten without them.
  std::size_t ArenaBytes() const;
  std::size_t WastedBytes() const { return wasted_; }
  long long Compactions() const { return compactions_; }
  // The bytes of the blocks that rows refer to, each shared block once, found by walking every
  // row; ArenaBytes() - WastedBytes() when the bookkeeping is right.
  std::size_t LiveBytesByWalkingRows() const;

 private:
  static constexpr std::uint64_t kNoCells = ~std::uint64_t{0};
  // Column 0 holds its text in the arena rather than as a number. No text is read as this
  // number: a row number has no sign and no leading zero.
  static constexpr std::int32_t kNumberInArena = 0;

  static constexpr long long kSmallestRowNumber = 1;
  static constexpr long long kLargestRowNumber = 0x7FFFFFFF;

  struct Row {
    std::uint64_t cells = kNoCells;
    std::int32_t number = kNumberInArena;
  };

  Row& RowAt(int row) { return rows_.at(static_cast<std::size_t>(row)); }

  using RowTexts = std::array<std::string_view, kColumns>;

  char* At(std::uint64_t position) const;
  RowTexts ReadCells(const Row& row) const;
  // The bytes of the block at position: its reference count and its cells.
  std::size_t BlockBytes(std::uint64_t position) const;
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

  // One more row refers to the block at position.
  void AddReference(std::uint64_t position);
  // One row fewer refers to the block at position; the last one leaves its bytes wasted.
  void DropReference(std::uint64_t position);

  void CompactIfWasteful() {
    if (wasted_ >= kCompactionWaste && wasted_ >= ArenaBytes() - wasted_) Compact();
  }
  // Slides every live block towards the arena's start, in arena order, inside the chunks it
  // already has, and frees the chunks left empty.
  void Compact();

  std::vector<Row> rows_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  // Bytes used in the last chunk.
  std::size_t used_ = 0;
  std::size_t wasted_ = 0;
  long long compactions_ = 0;
  // The reference counts of blocks shared by so many rows that their count byte cannot hold it.
  std::unordered_map<std::uint64_t, std::size_t> large_counts_;
  std::string scratch_;
  // The row whose cells are the last ones in the arena and not shared with another row.
  int tail_row_ = -1;
};

}  // namespace discat::toolkit
