#include "toolkit/GridCells.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace discat::toolkit {

namespace {

constexpr unsigned char kLongText = 0xFF;
// The arena is rewritten without its unused cells once it is this much bigger than after the
// last rewrite; edits leave only one row's worth of unused bytes each, so this is rare.
constexpr std::size_t kCompactionSlack = std::size_t{64} << 20;

void AppendLength(std::string& arena, std::size_t length) {
  if (length < kLongText) {
    arena.push_back(static_cast<char>(length));
    return;
  }
  arena.push_back(static_cast<char>(kLongText));
  for (int shift = 0; shift < 32; shift += 8) arena.push_back(static_cast<char>(length >> shift));
}

std::size_t ReadLength(const std::string& arena, std::size_t& position) {
  const auto first = static_cast<unsigned char>(arena[position++]);
  if (first != kLongText) return first;
  std::size_t length = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    length |= std::size_t{static_cast<unsigned char>(arena[position++])} << shift;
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

void GridCells::SetRowCount(int count) {
  if (count < 0) throw std::invalid_argument("negative row count");
  rows_.resize(static_cast<std::size_t>(count));
  if (tail_row_ >= count) tail_row_ = -1;
  if (count <= 2) Compact();
}

GridCells::RowTexts GridCells::ReadCells(const Row& row) const {
  RowTexts cells;
  if (row.cells == kNoCells) return cells;
  std::size_t position = row.cells;
  for (auto& cell : cells) {
    const std::size_t length = ReadLength(arena_, position);
    cell = std::string_view(arena_).substr(position, length);
    position += length;
  }
  return cells;
}

void GridCells::StoreCells(int row, int column, std::string_view text) {
  Row& target = rows_[static_cast<std::size_t>(row)];
  const RowTexts cells = ReadCells(target);
  scratch_.clear();
  for (int c = 0; c < kColumns; ++c) {
    const std::string_view cell = c == column ? text : cells[static_cast<std::size_t>(c)];
    AppendLength(scratch_, cell.size());
    scratch_.append(cell);
  }
  if (tail_row_ == row) {
    arena_.resize(target.cells);
  } else {
    target.cells = arena_.size();
    tail_row_ = row;
  }
  arena_ += scratch_;
  if (arena_.size() > arena_after_compaction_ + kCompactionSlack) Compact();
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
  if (ReadCells(target)[static_cast<std::size_t>(column)] == text) return;
  StoreCells(row, column, text);
}

void GridCells::SetNumberCell(int column, int row, long long value) {
  if (column == 0 && value > 0 && value <= std::numeric_limits<std::int32_t>::max()) {
    rows_.at(static_cast<std::size_t>(row)).number = static_cast<std::int32_t>(value);
    return;
  }
  SetCell(column, row, std::to_string(value));
}

std::string GridCells::Cell(int column, int row) const {
  const Row& source = rows_.at(static_cast<std::size_t>(row));
  if (column == 0 && source.number != kNumberInArena) return std::to_string(source.number);
  return std::string(ReadCells(source).at(static_cast<std::size_t>(column)));
}

void GridCells::CopyRow(int destination, int source) {
  const Row copy = rows_.at(static_cast<std::size_t>(source));
  rows_.at(static_cast<std::size_t>(destination)) = copy;
  // The two rows now share their cells, so neither may rewrite them in place.
  if (tail_row_ == source || tail_row_ == destination) tail_row_ = -1;
}

void GridCells::Compact() {
  std::string arena;
  for (Row& row : rows_) {
    if (row.cells == kNoCells) continue;
    const auto cells = ReadCells(row);
    row.cells = arena.size();
    for (const auto& cell : cells) {
      AppendLength(arena, cell.size());
      arena.append(cell);
    }
  }
  arena_ = std::move(arena);
  arena_after_compaction_ = arena_.size();
  tail_row_ = rows_.empty() || rows_.back().cells == kNoCells ? -1 : RowCount() - 1;
}

}  // namespace discat::toolkit
