/*
 * Maps grid rows to catalogue entries and gives each cell its text. Column 0 is the row number.
 * Columns 1 to 5 come from the record, or from the texts that line editing kept for it. The two
 * fills rebuild the mapping and drop the kept texts. Between fills, EntryOfRow translates a row
 * through shown_entries_ while a filter is on, or by subtracting one otherwise.
 * MakeRoomForShownEntries reserves one slot per list entry ahead of a filtered fill, whose
 * push_back calls then reuse that room.
 */
#include "window/ShownLines.h"

#include <string_view>

namespace discat {

namespace {

// Columns 1 to 4 give the name, group, disk id and size. Any other column, 5 included, gives the
// comment. Column 0 never gets here, because CellText answers it first.
std::string_view FieldText(const ProductionRecord& record, int column) {
  switch (column) {
    case 1:
      return record.demo_name.View();
    case 2:
      return record.group.View();
    case 3:
      return record.disk_id.View();
    case 4:
      return record.size.View();
    default:
      return record.comment.View();
  }
}

}  // namespace

int ShownLines::DataRows() const {
  // Unfiltered, the count is rows_, which ShowEveryLine sets and LineInserted and LineRemoved
  // adjust.
  return filtered_ ? static_cast<int>(shown_entries_.size()) : rows_;
}

std::string ShownLines::CellText(int column, int row) const {
  if (column == 0) return std::to_string(row);
  // The view asks while it paints, where a failure could not be reported; a row whose line has
  // gone shows blank cells until the next fill.
  const long long entry = EntryOfRow(row);
  // EntryOfRow returns Count() for a row outside the data rows, so this one test covers those rows
  // and entries that have left the list.
  if (entry >= list_->Count()) return {};
  const ProductionRecord& record = *list_->At(entry);
  if (!typed_texts_.empty()) {
    const auto typed = typed_texts_.find(&record);
    // Kept texts are stored in field order, so column 1 reads element 0 and column 5 reads element
    // 4.
    if (typed != typed_texts_.end()) return typed->second[static_cast<std::size_t>(column - 1)];
  }
  return std::string(FieldText(record, column));
}

void ShownLines::MakeRoomForShownEntries() {
  shown_entries_.reserve(static_cast<std::size_t>(list_->Count()));
}

void ShownLines::ShowEveryLine() noexcept {
  filtered_ = false;
  rows_ = list_->Count();
  shown_entries_.clear();
  typed_texts_.clear();
}

void ShownLines::ShowFlaggedLines() noexcept {
  filtered_ = true;
  shown_entries_.clear();
  typed_texts_.clear();
  const std::vector<ProductionRecord*>& entries = list_->Entries();
  const int count = static_cast<int>(entries.size());
  for (int i = 0; i < count; ++i) {
    // The bound keeps the prefetched index inside the vector; the last kPrefetchDistance entries
    // get no prefetch.
    if (i + kPrefetchDistance < count)
      PrefetchRecord(entries[static_cast<std::size_t>(i + kPrefetchDistance)]);
    // Only a flag of exactly 1 shows a line. Indexes are pushed in list order, so row k maps to
    // the k-th shown entry.
    if (entries[static_cast<std::size_t>(i)]->shown == 1) shown_entries_.push_back(i);
  }
}

long long ShownLines::EntryOfRow(int row) const {
  // Row 0 and any row past DataRows() map to Count(). For example, with 3 data rows, row 4 gives
  // Count().
  if (row < 1 || row > DataRows()) return list_->Count();
  // Unfiltered, row 1 gives entry 0. Filtered with shown_entries_ {2, 5}, row 2 gives entry 5.
  return filtered_ ? shown_entries_[static_cast<std::size_t>(row - 1)] : row - 1;
}

void ShownLines::KeepTypedTexts(const ProductionRecord& record, const LineTexts& typed) {
  ProductionRecord stored{};
  // The typed texts go through an empty record and are read back. If they come back unchanged, the
  // record's fields hold them whole, so any earlier kept entry is dropped instead of stored.
  CopyLineTexts(stored, typed);
  if (TextsOf(stored) == typed) {
    ForgetTypedTexts(record);
    return;
  }
  // Keyed by the record's address; a later call for the same record replaces its texts.
  typed_texts_[&record] = StringsOf(typed);
}

void ShownLines::ForgetTypedTexts(const ProductionRecord& record) noexcept {
  typed_texts_.erase(&record);
}

}  // namespace discat
