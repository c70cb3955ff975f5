#include "catalogue/ProductionList.h"

#include <cstring>

#include "catalogue/Messages.h"

namespace discat {

ListIndexError::ListIndexError(long long index)
    : std::out_of_range(messages::ListIndexOutOfBounds(index)) {}

ProductionList::ProductionList() = default;
ProductionList::~ProductionList() = default;

ProductionRecord* ProductionList::NewRecord() {
  ProductionRecord* record = nullptr;
  if (!free_records_.empty()) {
    record = free_records_.back();
    free_records_.pop_back();
  } else {
    if (used_in_last_block_ == kBlockRecords) {
      blocks_.push_back(std::make_unique_for_overwrite<ProductionRecord[]>(kBlockRecords));
      used_in_last_block_ = 0;
    }
    record = &blocks_.back()[used_in_last_block_++];
  }
  std::memset(record, 0, sizeof(ProductionRecord));
  return record;
}

void ProductionList::FreeRecord(ProductionRecord* record) {
  if (record != nullptr) free_records_.push_back(record);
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
