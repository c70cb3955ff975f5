// The texts of a string grid of six columns, kept compactly enough for ten million rows.
//
// Each row holds the place of one block in a byte arena: a reference count, then each cell as a
// length and its bytes (column 0 only when it holds a text). Copying a row copies the place: rows
// share a block until one of them is written, which stores that row's cells anew at the end of the
// arena (or in place, when the row owns the arena's last block alone). The arena grows in large
// chunks, never by copying what it holds.
//
// Column 0 holds the row numbers, which the window keeps equal to the rows (a fill numbers row r
// with r, line editing renumbers the rows it shifted). A row keeps its number as the difference
// from its own index in one byte, so renumbering a million rows writes no text at all and ten
// million rows spend 10 MB on their numbers; any other text of column 0 is kept in the arena.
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

  int RowCount() const { return static_cast<int>(blocks_.size()); }
  // Growing adds empty rows at the end; shrinking drops the last rows and their texts.
  void SetRowCount(int count);

  void SetCell(int column, int row, std::string_view text);
  // Writes the decimal text of value, as SetCell would.
  void SetNumberCell(int column, int row, long long value) {
    if (column == 0 && SetRowNumber(row, value)) return;
    SetCell(column, row, std::to_string(value));
  }
  std::string Cell(int column, int row) const;
  // Every cell of source replaces the cell of destination.
  void CopyRow(int destination, int source) {
    const std::uint32_t block = blocks_.at(static_cast<std::size_t>(source));
    std::uint32_t& target = blocks_.at(static_cast<std::size_t>(destination));
    if (block != target) {
      if (block != kNoCells) AddReference(block);
      if (target != kNoCells) DropReference(target);
      target = block;
    }
    // The two rows now share their cells, so neither may rewrite them in place.
    if (tail_row_ == source || tail_row_ == destination) tail_row_ = -1;
    const std::int8_t offset = number_offsets_[static_cast<std::size_t>(source)];
    if (offset == kNumberInArena) {
      number_offsets_[static_cast<std::size_t>(destination)] = kNumberInArena;
    } else if (!SetRowNumber(destination, source + offset)) {
      // The number is too far from its new row to be kept as an offset.
      SetCell(0, destination, std::to_string(source + offset));
    }
    CompactIfWasteful();
  }

  // Rewrites the arena without its unused bytes and gives back every chunk and every row's room
  // that is not in use, as after running out of memory. Needs no new chunk.
  void ReleaseUnusedMemory();

  // The arena's bookkeeping, for tests and benchmarks. Bytes the arena spans, live or not; the
  // bytes of it that no row uses; how often it was rewritten without them; the bytes of the
  // chunks that a rewrite emptied, kept for the arena to grow into again.
  std::size_t ArenaBytes() const;
  std::size_t WastedBytes() const { return wasted_; }
  std::size_t SpareBytes() const;
  long long Compactions() const { return compactions_; }
  // The bytes of the blocks that rows refer to, each shared block once, found by walking every
  // row; ArenaBytes() - WastedBytes() when the bookkeeping is right.
  std::size_t LiveBytesByWalkingRows() const;

 private:
  // A row's block: its place in the arena in units of kBlockAlignment bytes, which lets 32 bits
  // reach 8 GiB of arena.
  static constexpr std::uint32_t kNoCells = ~std::uint32_t{0};
  // A row's number offset when column 0 holds a text in the arena instead. It lies outside the
  // offsets that a number is kept as, so no text is mistaken for it.
  static constexpr std::int8_t kNumberInArena = -128;
  static constexpr int kLargestOffset = 127;

  static constexpr long long kSmallestRowNumber = 1;
  static constexpr long long kLargestRowNumber = 0x7FFFFFFF;

  // Keeps value as the row's number when it is a row number close enough to the row; false
  // when it has to be written as a text.
  bool SetRowNumber(int row, long long value) {
    const long long offset = value - row;
    if (value < kSmallestRowNumber || value > kLargestRowNumber || offset < -kLargestOffset ||
        offset > kLargestOffset) {
      return false;
    }
    number_offsets_.at(static_cast<std::size_t>(row)) = static_cast<std::int8_t>(offset);
    return true;
  }

  using RowTexts = std::array<std::string_view, kColumns>;

  char* At(std::uint64_t byte_position) const;
  char* BlockAt(std::uint32_t block) const;
  RowTexts ReadCells(std::uint32_t block) const;
  // The bytes of a block: its reference count, its cells and the padding to the next block.
  std::size_t BlockBytes(std::uint32_t block) const;
  // A cell of a row with cells: whether the row's block holds it (column 0 may be left out),
  // where its length lies in the arena, its text, and whether every cell after it is empty.
  struct CellPlace {
    bool stored = false;
    std::uint64_t position = 0;
    std::string_view text;
    bool later_cells_empty = true;
  };

  CellPlace FindCell(std::uint32_t block, int column) const;
  // Stores the row's cells anew at the end of the arena, with one of them replaced by text.
  void StoreCells(int row, int column, std::string_view text);
  // Rewrites the last cell with a text of the row that owns the arena's end, and the empty cells
  // after it, in place; false when they do not fit there.
  bool RewriteTail(const CellPlace& place, int column, std::string_view text);
  // The way a fill writes a row, column after column at the end of the arena: text goes into one
  // of the empty cells that end the tail row, in place; false when it does not fit there.
  bool WriteOpenCell(int column, std::string_view text);
  // Finds where the empty cells that end the tail row begin.
  void NoteTailOpenCells();
  // Makes room for a block of this many bytes at the end of the arena and returns its place.
  // Throws std::length_error, having changed nothing, when the arena cannot take it.
  std::uint32_t PlaceBlock(std::size_t bytes);
  // Puts a block at the end of the arena and returns its place.
  std::uint32_t Append(std::string_view bytes);
  // Gives a row without cells its first text, in a block of its own at the end of the arena.
  void StartRow(int row, int column, std::string_view text);

  // One more row refers to the block.
  void AddReference(std::uint32_t block);
  // One row fewer refers to the block; the last one leaves its bytes wasted.
  void DropReference(std::uint32_t block);

  void CompactIfWasteful() {
    if (wasted_ >= kCompactionWaste && wasted_ >= ArenaBytes() - wasted_) Compact();
  }
  // Slides every live block towards the arena's start, in arena order, inside the chunks it
  // already has, and keeps the chunks left empty as spares.
  void Compact();

  // Per row: its block, or kNoCells for a row without texts.
  std::vector<std::uint32_t> blocks_;
  // Per row: its number in column 0 minus the row, or kNumberInArena.
  std::vector<std::int8_t> number_offsets_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  // Chunks that the last rewrite emptied, taken again before any new chunk is made, until the
  // grid next shrinks.
  std::vector<std::unique_ptr<char[]>> spare_chunks_;
  // Bytes used in the last chunk.
  std::size_t used_ = 0;
  std::size_t wasted_ = 0;
  long long compactions_ = 0;
  // The reference counts of blocks shared by so many rows that their count byte cannot hold it.
  std::unordered_map<std::uint32_t, std::size_t> large_counts_;
  std::string scratch_;
  // The row whose cells are the last ones in the arena and not shared with another row.
  int tail_row_ = -1;
  // The tail row's cells from this column on are empty, and the length of the first of them lies
  // at this byte of the last chunk.
  int tail_open_column_ = 0;
  std::size_t tail_open_at_ = 0;
};

}  // namespace discat::toolkit
