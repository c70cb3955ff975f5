// production_list: the catalogue in its order, a list of pointers to records that it owns.
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "catalogue/ProductionRecord.h"

namespace discat {

// An index outside the list: "List index out of bounds (%d)".
class ListIndexError : public std::out_of_range {
 public:
  explicit ListIndexError(long long index);
};

class ProductionList {
 public:
  ProductionList();
  ~ProductionList();
  ProductionList(const ProductionList&) = delete;
  ProductionList& operator=(const ProductionList&) = delete;

  // A new record, every byte zero, owned by this list's storage until FreeRecord. Records are
  // carved out of large blocks so that a million of them cost their 286 bytes each and no more.
  // The blocks lie on huge-page boundaries and ask the system for huge pages: once sorted, the
  // catalogue is read in an order that jumps all over its records, and with small pages nearly
  // every record read would first wait for a page-table walk.
  ProductionRecord* NewRecord();
  // Up to count new records side by side, every byte zero, owned by this list's storage like
  // those of NewRecord: fewer when the last block has less room left, and none only when count
  // is 0. Loading reads the list file straight into them.
  std::span<ProductionRecord> NewRecords(std::size_t count);
  // Gives a record back; it must have come from NewRecord or NewRecords and no longer be an
  // entry. Never fails: without memory to note it for reuse, the record stays unused until the
  // list goes.
  void FreeRecord(ProductionRecord* record) noexcept;

  int Count() const { return static_cast<int>(entries_.size()); }
  // Makes room for count entries in all, so that appending them moves nothing, and for
  // kRoomForInsertions more, so that the user's insertions after a load move the entries along
  // instead of first copying all of them into a larger array: half a megabyte, untouched until
  // used.
  void Reserve(std::size_t count) { entries_.reserve(count + kRoomForInsertions); }
  // The entry at index, 0 <= index < Count(); otherwise ListIndexError.
  ProductionRecord* At(long long index) const;
  void Add(ProductionRecord* record);
  // Inserts before the entry at index, 0 <= index <= Count(); otherwise ListIndexError.
  void Insert(long long index, ProductionRecord* record);
  // Removes the entry at index without freeing its record; otherwise ListIndexError.
  void Remove(long long index);

  // The entries themselves, for reordering by a sort; the records stay where they are.
  std::vector<ProductionRecord*>& Entries() { return entries_; }
  const std::vector<ProductionRecord*>& Entries() const { return entries_; }

 private:
  void CheckIndex(long long index, long long limit) const;

  struct BlockRelease {
    void operator()(ProductionRecord* block) const;
  };
  using Block = std::unique_ptr<ProductionRecord[], BlockRelease>;
  static Block NewBlock();

  static constexpr std::size_t kRoomForInsertions = 65536;
  static constexpr std::size_t kBlockBytes = std::size_t{16} << 20;
  static constexpr std::size_t kBlockRecords = kBlockBytes / kRecordSize;
  std::vector<ProductionRecord*> entries_;
  std::vector<Block> blocks_;
  std::size_t used_in_last_block_ = kBlockRecords;
  std::vector<ProductionRecord*> free_records_;
};

}  // namespace discat
