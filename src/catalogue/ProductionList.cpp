#include "catalogue/ProductionList.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "catalogue/Messages.h"

namespace discat {

ListIndexError::ListIndexError(long long index)
    : std::out_of_range(messages::ListIndexOutOfBounds(index)) {}

ProductionList::ProductionList() = default;
ProductionList::~ProductionList() = default;

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

}  // namespace

// The block is cut out of a mapping one huge page larger, so that it starts on a huge-page
// boundary. Huge pages are a request the system may ignore; the block works either way.
ProductionList::Block ProductionList::NewBlock() {
  const std::size_t mapped = kBlockBytes + kHugePageBytes;
  void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (aligned > start) munmap(mapping, aligned - start);
  const std::uintptr_t end = aligned + kBlockBytes;
  if (start + mapped > end) munmap(reinterpret_cast<void*>(end), start + mapped - end);
  auto* block = reinterpret_cast<void*>(aligned);
  madvise(block, kBlockBytes, MADV_HUGEPAGE);
  return Block(static_cast<ProductionRecord*>(block));
}

void ProductionList::BlockRelease::operator()(ProductionRecord* block) const {
  munmap(block, kBlockBytes);
}

ProductionRecord* ProductionList::NewRecord() {
  if (!free_records_.empty()) {
    ProductionRecord* record = free_records_.back();
    free_records_.pop_back();
    std::memset(record, 0, sizeof(ProductionRecord));
    return record;
  }
  return NewRecords(1).data();
}

std::span<ProductionRecord> ProductionList::NewRecords(std::size_t count) {
  if (count == 0) return {};
  if (used_in_last_block_ == kBlockRecords) {
    blocks_.push_back(NewBlock());
    used_in_last_block_ = 0;
  }
  // A new mapping reads as zeros until it is written, so a record not used before is zero.
  const std::size_t taken = std::min(count, kBlockRecords - used_in_last_block_);
  ProductionRecord* first = &blocks_.back()[used_in_last_block_];
  used_in_last_block_ += taken;
  return {first, taken};
}

void ProductionList::FreeRecord(ProductionRecord* record) noexcept {
  if (record == nullptr) return;
  try {
    free_records_.push_back(record);
  } catch (const std::bad_alloc&) {
    // Its block holds it until the list goes, when every block is given back.
  }
}

void ProductionList::CheckIndex(long long index, long long limit) const {
  if (index < 0 || index >= limit) throw ListIndexError(index);
}

ProductionRecord* ProductionList::At(long long index) const {
  CheckIndex(index, Count());
  return entries_[static_cast<std::size_t>(index)];
}

void ProductionList::Add(ProductionRecord* record) {
  entries_.push_back(record);
}

void ProductionList::Insert(long long index, ProductionRecord* record) {
  CheckIndex(index, static_cast<long long>(Count()) + 1);
  entries_.insert(entries_.begin() + index, record);
}

void ProductionList::Remove(long long index) {
  CheckIndex(index, Count());
  entries_.erase(entries_.begin() + index);
}

}  // namespace discat
