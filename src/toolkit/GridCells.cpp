#include "toolkit/GridCells.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace discat::toolkit {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
constexpr unsigned char kLongText = 0xFF;
// A block's first byte counts the rows that refer to it, up to this value; a block with more
// references has its count in large_counts_ and this value in its first byte.
constexpr unsigned char kCountElsewhere = 0xFF;
constexpr std::size_t kCountBytes = 1;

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

// The value of a row number as the grid shows it: one to nine decimal digits, the first not a
// zero. Every other text, "-1" and "0" among them, stays a text.
bool ParseRowNumber(std::string_view text, std::int32_t& value) {
  if (text.empty() || text.size() > 9 || text.front() < '1' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

GridCells::GridCells() : rows_(2) {}

std::size_t GridCells::ArenaBytes() const {
  return chunks_.empty() ? 0 : (chunks_.size() - 1) * kChunkBytes + used_;
}

char* GridCells::At(std::uint64_t position) const {
  return chunks_[position / kChunkBytes].get() + position % kChunkBytes;
}

GridCells::RowTexts GridCells::ReadCells(const Row& row) const {
  RowTexts cells;
  if (row.cells == kNoCells) return cells;
  const char* p = At(row.cells) + kCountBytes;
  for (auto& cell : cells) {
    const std::size_t length = ReadLength(p);
    cell = std::string_view(p, length);
    p += length;
  }
  return cells;
}

std::size_t GridCells::BlockBytes(std::uint64_t position) const {
  const char* start = At(position);
  const char* p = start + kCountBytes;
  for (int c = 0; c < kColumns; ++c) p += ReadLength(p);
  return static_cast<std::size_t>(p - start);
}

void GridCells::AddReference(std::uint64_t position) {
  auto& count = reinterpret_cast<unsigned char&>(*At(position));
  if (count == kCountElsewhere) {
    ++large_counts_.at(position);
  } else if (count + 1 == kCountElsewhere) {
    count = kCountElsewhere;
    large_counts_.emplace(position, kCountElsewhere);
  } else {
    ++count;
  }
}

void GridCells::DropReference(std::uint64_t position) {
  auto& count = reinterpret_cast<unsigned char&>(*At(position));
  if (count == kCountElsewhere) {
    if (--large_counts_.at(position) == kCountElsewhere - 1) {
      large_counts_.erase(position);
      count = kCountElsewhere - 1;
    }
    return;
  }
  if (--count == 0) wasted_ += BlockBytes(position);
}

void GridCells::SetRowCount(int count) {
  if (count < 0) throw std::invalid_argument("negative row count");
  for (std::size_t row = static_cast<std::size_t>(count); row < rows_.size(); ++row) {
    if (rows_[row].cells != kNoCells) DropReference(rows_[row].cells);
  }
  rows_.resize(static_cast<std::size_t>(count));
  if (tail_row_ >= count) tail_row_ = -1;
  CompactIfWasteful();
}

GridCells::CellPlace GridCells::FindCell(const Row& row, int column) const {
  CellPlace place;
  const char* start = At(row.cells);
  const char* p = start + kCountBytes;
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
    // The end of the full chunk stays unused.
    if (!chunks_.empty()) wasted_ += kChunkBytes - used_;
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
  scratch_.assign(kCountBytes, char{1});
  for (int c = 0; c < kColumns; ++c) {
    AppendCell(scratch_, c == column ? text : cells[static_cast<std::size_t>(c)]);
  }
  if (tail_row_ == row) {
    // The row alone owns the arena's last block: its new block takes the old one's place.
    used_ = target.cells % kChunkBytes;
  } else if (target.cells != kNoCells) {
    DropReference(target.cells);
  }
  target.cells = Append(scratch_);
  tail_row_ = row;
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
  CompactIfWasteful();
}

std::string GridCells::Cell(int column, int row) const {
  const Row& source = rows_.at(static_cast<std::size_t>(row));
  if (column == 0 && source.number != kNumberInArena) return std::to_string(source.number);
  return std::string(ReadCells(source).at(static_cast<std::size_t>(column)));
}

std::size_t GridCells::LiveBytesByWalkingRows() const {
  std::vector<std::uint64_t> blocks;
  for (const Row& row : rows_) {
    if (row.cells != kNoCells) blocks.push_back(row.cells);
  }
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  std::size_t bytes = 0;
  for (const std::uint64_t block : blocks) bytes += BlockBytes(block);
  return bytes;
}

// Blocks are moved in the order they lie in the arena, so each one moves towards the start and
// never over a block not yet moved; the rewrite needs no second arena, only the rows' order.
void GridCells::Compact() {
  std::vector<std::uint32_t> order;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].cells != kNoCells) order.push_back(static_cast<std::uint32_t>(row));
  }
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) { return rows_[a].cells < rows_[b].cells; });

  std::uint64_t write = 0;
  std::size_t live = 0;
  std::uint64_t moved_from = kNoCells;
  std::uint64_t moved_to = 0;
  for (const std::uint32_t row : order) {
    Row& moving = rows_[row];
    if (moving.cells != moved_from) {
      const std::size_t size = BlockBytes(moving.cells);
      if (write % kChunkBytes + size > kChunkBytes) write += kChunkBytes - write % kChunkBytes;
      std::memmove(At(write), At(moving.cells), size);
      if (static_cast<unsigned char>(*At(write)) == kCountElsewhere) {
        auto large = large_counts_.extract(moving.cells);
        large.key() = write;
        large_counts_.insert(std::move(large));
      }
      moved_from = moving.cells;
      moved_to = write;
      write += size;
      live += size;
    }
    moving.cells = moved_to;
  }

  const std::size_t chunks_used = static_cast<std::size_t>((write + kChunkBytes - 1) / kChunkBytes);
  chunks_.resize(chunks_used);
  used_ = chunks_used == 0 ? 0 : static_cast<std::size_t>(write - (chunks_used - 1) * kChunkBytes);
  wasted_ = ArenaBytes() - live;
  tail_row_ = !order.empty() && static_cast<unsigned char>(*At(moved_to)) == 1
                  ? static_cast<int>(order.back())
                  : -1;
  ++compactions_;
}

}  // namespace discat::toolkit
