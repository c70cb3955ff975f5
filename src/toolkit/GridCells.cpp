#include "toolkit/GridCells.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace discat::toolkit {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
constexpr unsigned char kLongText = 0xFF;
// The arena is rewritten without its unused cells once it is this much bigger than after the
// last rewrite; edits leave only one row's worth of unused bytes each, so this is rare.
constexpr std::size_t kCompactionSlack = std::size_t{64} << 20;

void AppendLength(std::string& bytes, std::size_t length) {
  if (length < kLongText) {
    bytes.push_back(static_cast<char>(length));
    return;
  }
  bytes.push_back(static_cast<char>(kLongText));
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(length >> shift));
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

// The value of a row number as the grid shows it: decimal digits without a leading zero.
bool ParseRowNumber(std::string_view text, std::int32_t& value) {
  if (text.empty() || text.front() == '0' || text.size() > 9) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

GridCells::GridCells() : rows_(2) {}

std::size_t GridCells::ArenaBytes() const {
  return chunks_.empty() ? 0 : (chunks_.size() - 1) * kChunkBytes + used_;
}

const char* GridCells::At(const Chunks& chunks, std::uint64_t position) {
  return chunks[position / kChunkBytes].get() + position % kChunkBytes;
}

void GridCells::SetRowCount(int count) {
  if (count < 0) throw std::invalid_argument("negative row count");
  rows_.resize(static_cast<std::size_t>(count));
  if (tail_row_ >= count) tail_row_ = -1;
  if (count <= 2) Compact();
}

GridCells::RowTexts GridCells::ReadCellsIn(const Chunks& chunks, const Row& row) {
  RowTexts cells;
  if (row.cells == kNoCells) return cells;
  const char* p = At(chunks, row.cells);
  for (auto& cell : cells) {
    const std::size_t length = ReadLength(p);
    cell = std::string_view(p, length);
    p += length;
  }
  return cells;
}

GridCells::CellPlace GridCells::FindCell(const Row& row, int column) const {
  CellPlace place;
  const char* start = At(chunks_, row.cells);
  const char* p = start;
  for (int c = 0; c < kColumns; ++c) {
    const char* length_at = p;
    const std::size_t length = ReadLength(p);
    if (c == column) {
      place.position = row.cells + static_cast<std::uint64_t>(length_at - start);
      place.text = std::string_view(p, length);
    } else if (c > column && length != 0) {
      place.later_cells_empty = false;
    }
    p += length;
  }
  return place;
}

std::uint64_t GridCells::Append(std::string_view bytes) {
  if (bytes.size() > kChunkBytes) throw std::length_error("grid row texts too long");
  if (chunks_.empty() || used_ + bytes.size() > kChunkBytes) {
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
    used_ = 0;
  }
  const std::uint64_t position = (chunks_.size() - 1) * kChunkBytes + used_;
  std::memcpy(chunks_.back().get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return position;
}

void GridCells::StoreCells(int row, int column, std::string_view text) {
  Row& target = rows_[static_cast<std::size_t>(row)];
  const RowTexts cells = ReadCells(target);
  scratch_.clear();
  for (int c = 0; c < kColumns; ++c) {
    AppendCell(scratch_, c == column ? text : cells[static_cast<std::size_t>(c)]);
  }
  if (tail_row_ == row) used_ = target.cells % kChunkBytes;
  target.cells = Append(scratch_);
  tail_row_ = row;
  if (ArenaBytes() > arena_after_compaction_ + kCompactionSlack) Compact();
}

// The usual way a row is written, column after column at the end of the arena: only the new
// cell and the empty ones after it are written again.
bool GridCells::RewriteTail(const CellPlace& place, int column, std::string_view text) {
  scratch_.clear();
  AppendCell(scratch_, text);
  for (int c = column + 1; c < kColumns; ++c) AppendLength(scratch_, 0);
  const std::size_t offset = place.position % kChunkBytes;
  if (offset + scratch_.size() > kChunkBytes) return false;
  used_ = offset;
  Append(scratch_);
  return true;
}

void GridCells::SetCell(int column, int row, std::string_view text) {
  if (column < 0 || column >= kColumns) throw std::out_of_range("grid column");
  Row& target = rows_.at(static_cast<std::size_t>(row));
  if (column == 0) {
    std::int32_t number = 0;
    if (ParseRowNumber(text, number)) {
      target.number = number;
      return;
    }
    target.number = kNumberInArena;
  }
  if (target.cells == kNoCells) {
    if (!text.empty()) StoreCells(row, column, text);
    return;
  }
  const CellPlace place = FindCell(target, column);
  if (place.text == text) return;
  if (tail_row_ == row && place.later_cells_empty && RewriteTail(place, column, text)) return;
  StoreCells(row, column, text);
}

std::string GridCells::Cell(int column, int row) const {
  const Row& source = rows_.at(static_cast<std::size_t>(row));
  if (column == 0 && source.number != kNumberInArena) return std::to_string(source.number);
  return std::string(ReadCells(source).at(static_cast<std::size_t>(column)));
}

void GridCells::Compact() {
  const Chunks old_chunks = std::move(chunks_);
  chunks_.clear();
  used_ = 0;
  std::string bytes;
  for (Row& row : rows_) {
    if (row.cells == kNoCells) continue;
    bytes.clear();
    for (const auto& cell : ReadCellsIn(old_chunks, row)) AppendCell(bytes, cell);
    row.cells = Append(bytes);
  }
  arena_after_compaction_ = ArenaBytes();
  tail_row_ = rows_.empty() || rows_.back().cells == kNoCells ? -1 : RowCount() - 1;
}

}  // namespace discat::toolkit
