// The grid's rows as the catalogue gives them: row k shows the k-th shown line of
// production_list, numbered k. While every line is shown, row r is list entry r - 1 and no index
// is kept, only the number of rows, which the fill and line editing set; a fill while a filter
// hides lines lists the indexes of the shown entries. Lines that the last fill did not reach (a
// load that failed part way) take no row until the next fill. The texts
// that line editing wrote into a row are kept beside the line until the next fill, so that a text
// typed longer than its field shows whole until then.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/ProductionList.h"
#include "catalogue/ProductionRecord.h"
#include "toolkit/GridSource.h"

namespace discat {

class ShownLines : public toolkit::GridSource {
 public:
  explicit ShownLines(const std::unique_ptr<ProductionList>& list) : list_(list) {}

  int DataRows() const override;
  std::string CellText(int column, int row) const override;

  // Room for the index of a fill while a filter hides lines, to be made before any line or flag
  // changes: running out of memory here leaves the lines and the grid as they were.
  void MakeRoomForShownEntries();
  // The fills, each forgetting the texts kept from line editing. Neither allocates once the room
  // is made.
  void ShowEveryLine() noexcept;
  void ShowFlaggedLines() noexcept;
  // Line editing put a line into the rows or took one out, while every line is shown.
  void LineInserted() noexcept { ++rows_; }
  void LineRemoved() noexcept { --rows_; }

  // The list index of the line that row shows. A row that shows no line (the blank row) maps to
  // the index just past the list's end, which the list refuses: index 0 in an empty catalogue,
  // and never a line that the grid does not show.
  long long EntryOfRow(int row) const;

  // Line editing wrote texts into the cells of record's row; they show whole until the next
  // fill. Nothing is kept when the record holds them whole anyway.
  void KeepTypedTexts(const ProductionRecord& record, const LineTexts& typed);
  // The record leaves the list.
  void ForgetTypedTexts(const ProductionRecord& record) noexcept;

 private:
  const std::unique_ptr<ProductionList>& list_;
  bool filtered_ = false;
  int rows_ = 0;
  std::vector<int> shown_entries_;
  std::unordered_map<const ProductionRecord*, LineStrings> typed_texts_;
};

}  // namespace discat
