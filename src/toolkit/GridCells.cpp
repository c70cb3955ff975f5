#include "toolkit/GridCells.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <stdexcept>

namespace discat::toolkit {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
// Blocks start at even bytes, so a row's 32-bit block place reaches twice as far.
constexpr std::size_t kBlockAlignment = 2;
// The chunks that 32-bit block places reach, the last place kept free for "no cells": 8 GiB.
constexpr std::size_t kMostChunks = (std::size_t{1} << 32) * kBlockAlignment / kChunkBytes - 1;
constexpr unsigned char kLongText = 0xFF;
// A block's first byte holds the number of rows that refer to it and whether the block has a cell
// for column 0: a row whose column 0 is empty or kept as a number, as nearly every row is, leaves
// it out. A block with more references than the count bits hold has its count in large_counts_
// and kCountElsewhere in those bits.
constexpr std::size_t kHeaderBytes = 1;
constexpr unsigned char kCountBits = 0x7F;
constexpr unsigned char kCountElsewhere = kCountBits;
constexpr unsigned char kHasColumnZero = 0x80;

unsigned char& HeaderOf(char* block) {
  return reinterpret_cast<unsigned char&>(*block);
}

int CountOf(const char* block) {
  return static_cast<unsigned char>(*block) & kCountBits;
}

// The first column that the block holds a cell for.
int FirstColumnOf(const char* block) {
  return (static_cast<unsigned char>(*block) & kHasColumnZero) != 0 ? 0 : 1;
}

// Writes a length at p and returns the byte after it.
char* PutLength(char* p, std::size_t length) {
  if (length < kLongText) {
    *p++ = static_cast<char>(length);
    return p;
  }
  *p++ = static_cast<char>(kLongText);
  for (int shift = 0; shift < 32; shift += 8) *p++ = static_cast<char>(length >> shift);
  return p;
}

std::size_t LengthBytes(std::size_t length) {
  return length < kLongText ? 1 : 5;
}

void AppendLength(std::string& bytes, std::size_t length) {
  if (length < kLongText) {
    bytes.push_back(static_cast<char>(length));
    return;
  }
  bytes.push_back(static_cast<char>(kLongText));
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(length >> shift));
}

std::size_t Aligned(std::size_t bytes) {
  return (bytes + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
}

void AppendCell(std::string& bytes, std::string_view text) {
  AppendLength(bytes, text.size());
  bytes.append(text);
}

// Reads a length at p and moves p past it.
std::size_t ReadLength(const char*& p) {
  const auto first = static_cast<unsigned char>(*p++);
  if (first != kLongText) return first;
  std::size_t length = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    length |= std::size_t{static_cast<unsigned char>(*p++)} << shift;
  }
  return length;
}

// The value of a row number as the grid shows it: one to nine decimal digits, the first not a
// zero. Every other text, "-1" and "0" among them, stays a text.
bool ParseRowNumber(std::string_view text, std::int32_t& value) {
  if (text.empty() || text.size() > 9 || text.front() < '1' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

GridCells::GridCells() : blocks_(2, kNoCells), number_offsets_(2, kNumberInArena) {}

std::size_t GridCells::ArenaBytes() const {
  return chunks_.empty() ? 0 : (chunks_.size() - 1) * kChunkBytes + used_;
}

std::size_t GridCells::SpareBytes() const {
  return spare_chunks_.size() * kChunkBytes;
}

char* GridCells::At(std::uint64_t byte_position) const {
  return chunks_[byte_position / kChunkBytes].get() + byte_position % kChunkBytes;
}

char* GridCells::BlockAt(std::uint32_t block) const {
  return At(std::uint64_t{block} * kBlockAlignment);
}

GridCells::RowTexts GridCells::ReadCells(std::uint32_t block) const {
  RowTexts cells;
  if (block == kNoCells) return cells;
  const char* start = BlockAt(block);
  const char* p = start + kHeaderBytes;
  for (int c = FirstColumnOf(start); c < kColumns; ++c) {
    const std::size_t length = ReadLength(p);
    cells[static_cast<std::size_t>(c)] = std::string_view(p, length);
    p += length;
  }
  return cells;
}

std::size_t GridCells::BlockBytes(std::uint32_t block) const {
  const char* start = BlockAt(block);
  const char* p = start + kHeaderBytes;
  for (int c = FirstColumnOf(start); c < kColumns; ++c) p += ReadLength(p);
  return Aligned(static_cast<std::size_t>(p - start));
}

// The count bits of the header change by one in the bits' lowest place, which leaves the column 0
// flag above them as it is.
void GridCells::AddReference(std::uint32_t block) {
  char* start = BlockAt(block);
  const int count = CountOf(start);
  if (count == kCountElsewhere) {
    ++large_counts_.at(block);
    return;
  }
  if (count + 1 == kCountElsewhere) large_counts_.emplace(block, kCountElsewhere);
  ++HeaderOf(start);
}

void GridCells::DropReference(std::uint32_t block) {
  char* start = BlockAt(block);
  const int count = CountOf(start);
  if (count == kCountElsewhere && --large_counts_.at(block) >= kCountElsewhere) return;
  if (count == kCountElsewhere) large_counts_.erase(block);
  --HeaderOf(start);
  if (count == 1) wasted_ += BlockBytes(block);
}

void GridCells::SetRowCount(int count) {
  if (count < 0) throw std::invalid_argument("negative row count");
  const auto rows = static_cast<std::size_t>(count);
  if (rows > blocks_.capacity() || rows > number_offsets_.capacity()) {
    // Room for both first, so that a failed allocation leaves every row as it was; growing by
    // doubling keeps a fill's one row at a time cheap.
    const std::size_t room = std::max(rows, 2 * blocks_.size());
    blocks_.reserve(room);
    number_offsets_.reserve(room);
  }
  for (std::size_t row = rows; row < blocks_.size(); ++row) {
    if (blocks_[row] != kNoCells) DropReference(blocks_[row]);
  }
  // Spare chunks serve the growth that follows a rewrite, as a fill grows the rows again after
  // dropping them; once the grid shrinks again, the ones not taken are not needed.
  if (rows < blocks_.size()) spare_chunks_.clear();
  blocks_.resize(rows, kNoCells);
  number_offsets_.resize(rows, kNumberInArena);
  if (tail_row_ >= count) tail_row_ = -1;
  CompactIfWasteful();
}

GridCells::CellPlace GridCells::FindCell(std::uint32_t block, int column) const {
  CellPlace place;
  const char* start = BlockAt(block);
  const char* p = start + kHeaderBytes;
  for (int c = FirstColumnOf(start); c < kColumns; ++c) {
    const char* length_at = p;
    const std::size_t length = ReadLength(p);
    if (c == column) {
      place.stored = true;
      place.position =
          std::uint64_t{block} * kBlockAlignment + static_cast<std::uint64_t>(length_at - start);
      place.text = std::string_view(p, length);
    } else if (c > column && length != 0) {
      place.later_cells_empty = false;
    }
    p += length;
  }
  return place;
}

std::uint32_t GridCells::PlaceBlock(std::size_t bytes) {
  const std::size_t size = Aligned(bytes);
  if (size > kChunkBytes) throw std::length_error("grid row texts too long");
  if (chunks_.empty() || used_ + size > kChunkBytes) {
    if (chunks_.size() >= kMostChunks) throw std::length_error("grid texts too long");
    // The allocations that may fail come before anything changes.
    if (chunks_.size() == chunks_.capacity()) chunks_.reserve(2 * chunks_.size() + 1);
    if (spare_chunks_.empty()) {
      chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
    } else {
      chunks_.push_back(std::move(spare_chunks_.back()));
      spare_chunks_.pop_back();
    }
    // The end of the full chunk stays unused.
    if (chunks_.size() > 1) wasted_ += kChunkBytes - used_;
    used_ = 0;
  }
  const std::uint64_t position = (chunks_.size() - 1) * kChunkBytes + used_;
  used_ += size;
  return static_cast<std::uint32_t>(position / kBlockAlignment);
}

std::uint32_t GridCells::Append(std::string_view bytes) {
  const std::uint32_t block = PlaceBlock(bytes.size());
  std::memcpy(BlockAt(block), bytes.data(), bytes.size());
  return block;
}

void GridCells::StartRow(int row, int column, std::string_view text) {
  const int first_column = column == 0 ? 0 : 1;
  const auto empty_before = static_cast<std::size_t>(column - first_column);
  const auto empty_after = static_cast<std::size_t>(kColumns - 1 - column);
  const std::uint32_t block = PlaceBlock(kHeaderBytes + empty_before + LengthBytes(text.size()) +
                                         text.size() + empty_after);
  char* const start = BlockAt(block);
  HeaderOf(start) = first_column == 0 ? kHasColumnZero | 1 : 1;
  std::memset(start + kHeaderBytes, 0, empty_before);
  char* p = PutLength(start + kHeaderBytes + empty_before, text.size());
  std::memcpy(p, text.data(), text.size());
  p += text.size();
  std::memset(p, 0, empty_after);
  blocks_[static_cast<std::size_t>(row)] = block;
  tail_row_ = row;
  tail_open_column_ = column + 1;
  tail_open_at_ =
      std::size_t{block} * kBlockAlignment % kChunkBytes + static_cast<std::size_t>(p - start);
}

void GridCells::StoreCells(int row, int column, std::string_view text) {
  std::uint32_t& block = blocks_[static_cast<std::size_t>(row)];
  RowTexts cells = ReadCells(block);
  cells[static_cast<std::size_t>(column)] = text;
  const bool column_zero = !cells[0].empty();
  scratch_.assign(kHeaderBytes, static_cast<char>(column_zero ? kHasColumnZero | 1 : 1));
  for (int c = column_zero ? 0 : 1; c < kColumns; ++c) {
    AppendCell(scratch_, cells[static_cast<std::size_t>(c)]);
  }
  const std::size_t tail_offset = std::size_t{block} * kBlockAlignment % kChunkBytes;
  if (tail_row_ == row && tail_offset + Aligned(scratch_.size()) <= kChunkBytes) {
    // The row alone owns the arena's last block: its new block takes the old one's place.
    used_ = tail_offset;
    block = Append(scratch_);
  } else {
    const std::uint32_t old_block = block;
    block = Append(scratch_);
    if (old_block != kNoCells) DropReference(old_block);
    tail_row_ = row;
  }
  NoteTailOpenCells();
}

void GridCells::NoteTailOpenCells() {
  if (tail_row_ < 0) return;
  const std::uint32_t block = blocks_[static_cast<std::size_t>(tail_row_)];
  const char* start = BlockAt(block);
  const char* p = start + kHeaderBytes;
  const char* open = p;
  tail_open_column_ = FirstColumnOf(start);
  for (int c = tail_open_column_; c < kColumns; ++c) {
    const std::size_t length = ReadLength(p);
    p += length;
    if (length != 0) {
      tail_open_column_ = c + 1;
      open = p;
    }
  }
  tail_open_at_ =
      std::size_t{block} * kBlockAlignment % kChunkBytes + static_cast<std::size_t>(open - start);
}

bool GridCells::WriteOpenCell(int column, std::string_view text) {
  const std::size_t at = tail_open_at_ + static_cast<std::size_t>(column - tail_open_column_);
  const std::size_t cell_end = at + LengthBytes(text.size()) + text.size();
  const auto empty_after = static_cast<std::size_t>(kColumns - 1 - column);
  if (Aligned(cell_end + empty_after) > kChunkBytes) return false;
  char* chunk = chunks_.back().get();
  char* p = PutLength(chunk + at, text.size());
  std::memcpy(p, text.data(), text.size());
  std::memset(chunk + cell_end, 0, empty_after);
  used_ = Aligned(cell_end + empty_after);
  tail_open_column_ = column + 1;
  tail_open_at_ = cell_end;
  return true;
}

// The last text of the row at the end of the arena written again, as line editing does when it
// writes a row anew: only that cell and the empty ones after it are written again.
bool GridCells::RewriteTail(const CellPlace& place, int column, std::string_view text) {
  scratch_.clear();
  AppendCell(scratch_, text);
  for (int c = column + 1; c < kColumns; ++c) AppendLength(scratch_, 0);
  const std::size_t offset = place.position % kChunkBytes;
  if (offset + Aligned(scratch_.size()) > kChunkBytes) return false;
  std::memcpy(chunks_.back().get() + offset, scratch_.data(), scratch_.size());
  used_ = Aligned(offset + scratch_.size());
  NoteTailOpenCells();
  return true;
}

void GridCells::SetCell(int column, int row, std::string_view text) {
  if (column < 0 || column >= kColumns) throw std::out_of_range("grid column");
  const std::uint32_t block = blocks_.at(static_cast<std::size_t>(row));
  if (column == 0) {
    std::int32_t number = 0;
    if (ParseRowNumber(text, number) && SetRowNumber(row, number)) return;
    number_offsets_[static_cast<std::size_t>(row)] = kNumberInArena;
  }
  if (row == tail_row_ && column >= tail_open_column_) {
    if (text.empty() || WriteOpenCell(column, text)) return;
  }
  if (block == kNoCells) {
    if (!text.empty()) StartRow(row, column, text);
    return;
  }
  const CellPlace place = FindCell(block, column);
  if (place.text == text) return;
  if (tail_row_ == row && place.stored && place.later_cells_empty &&
      RewriteTail(place, column, text)) {
    return;
  }
  StoreCells(row, column, text);
  CompactIfWasteful();
}

std::string GridCells::Cell(int column, int row) const {
  const auto index = static_cast<std::size_t>(row);
  const std::uint32_t block = blocks_.at(index);
  if (column == 0 && number_offsets_[index] != kNumberInArena) {
    return std::to_string(row + number_offsets_[index]);
  }
  return std::string(ReadCells(block).at(static_cast<std::size_t>(column)));
}

std::size_t GridCells::LiveBytesByWalkingRows() const {
  std::vector<std::uint32_t> blocks;
  for (const std::uint32_t block : blocks_) {
    if (block != kNoCells) blocks.push_back(block);
  }
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  std::size_t bytes = 0;
  for (const std::uint32_t block : blocks) bytes += BlockBytes(block);
  return bytes;
}

void GridCells::ReleaseUnusedMemory() {
  if (wasted_ > 0) Compact();
  spare_chunks_.clear();
  spare_chunks_.shrink_to_fit();
  blocks_.shrink_to_fit();
  number_offsets_.shrink_to_fit();
}

// Blocks are moved in the order they lie in the arena, so each one moves towards the start and
// never over a block not yet moved; the rewrite needs no second arena, only the rows' order.
// A rewrite saves memory but is never needed: when the memory for the rows' order is not to be
// had, the arena stays as it is and the waste stays counted.
void GridCells::Compact() {
  std::vector<std::uint32_t> order;
  try {
    order.reserve(blocks_.size());
    spare_chunks_.reserve(spare_chunks_.size() + chunks_.size());
  } catch (const std::bad_alloc&) {
    return;
  }
  for (std::size_t row = 0; row < blocks_.size(); ++row) {
    if (blocks_[row] != kNoCells) order.push_back(static_cast<std::uint32_t>(row));
  }
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) { return blocks_[a] < blocks_[b]; });

  std::uint64_t write = 0;
  std::size_t live = 0;
  std::uint32_t moved_from = kNoCells;
  std::uint32_t moved_to = 0;
  for (const std::uint32_t row : order) {
    std::uint32_t& block = blocks_[row];
    if (block != moved_from) {
      const std::size_t size = BlockBytes(block);
      if (write % kChunkBytes + size > kChunkBytes) write += kChunkBytes - write % kChunkBytes;
      std::memmove(At(write), BlockAt(block), size);
      moved_from = block;
      moved_to = static_cast<std::uint32_t>(write / kBlockAlignment);
      if (CountOf(BlockAt(moved_to)) == kCountElsewhere) {
        auto large = large_counts_.extract(moved_from);
        large.key() = moved_to;
        large_counts_.insert(std::move(large));
      }
      write += size;
      live += size;
    }
    block = moved_to;
  }

  // The chunks left empty are kept for the arena to grow into again, as it does at once when a
  // fill has dropped every row.
  const std::size_t chunks_used = static_cast<std::size_t>((write + kChunkBytes - 1) / kChunkBytes);
  spare_chunks_.clear();
  while (chunks_.size() > chunks_used) {
    spare_chunks_.push_back(std::move(chunks_.back()));
    chunks_.pop_back();
  }
  used_ = chunks_used == 0 ? 0 : static_cast<std::size_t>(write - (chunks_used - 1) * kChunkBytes);
  wasted_ = ArenaBytes() - live;
  tail_row_ =
      !order.empty() && CountOf(BlockAt(moved_to)) == 1 ? static_cast<int>(order.back()) : -1;
  NoteTailOpenCells();
  ++compactions_;
}

}  // namespace discat::toolkit
