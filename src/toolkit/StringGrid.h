// The string grid: six columns, the fixed header row 0 and the fixed row-number column 0, whole
// row selection, read-only cells. Rows are numbered as the window logic knows them: row 0 is the
// header, data rows count from 1.
//
// The grid holds no data rows: it shows its GridSource, whose cells the view reads when it
// paints them. With nothing to show, the grid still has one data row, blank, so that it always
// has the header and at least one data row.
#pragma once

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/GridSource.h"

namespace discat::toolkit {

class FormWindow;
class GridModel;
class GridTableView;
class QtAccess;

// A row at or beyond the row count: "Grid index out of range".
class GridIndexError : public std::out_of_range {
 public:
  GridIndexError();
};

class StringGrid {
 public:
  static constexpr int kColumns = 6;

  // The grid fills the form's client area below its bars and shows source, which must outlive
  // it.
  StringGrid(FormWindow& form, const GridSource& source);
  ~StringGrid();
  StringGrid(const StringGrid&) = delete;
  StringGrid& operator=(const StringGrid&) = delete;

  // The header and the data rows: never below 2.
  int RowCount() const;
  // The text that the cell shows; row 0 is the header.
  std::string Cell(int column, int row) const;
  void SetHeader(int column, std::string_view text);

  // Fails with std::bad_alloc when the view has no room for data_rows rows, with some to spare
  // for a box after them. Qt's view keeps a little memory for every row, and it cannot survive an
  // allocation that fails while it takes them in, so the room is tried before the source grows.
  void MakeRoomFor(int data_rows) const;

  // The source changes as a whole inside change, which must not fail. Afterwards row 1 is the
  // selected row and the grid shows its first rows.
  void Refill(const std::function<void()>& change);
  // The source has changed from first_row to its end (a line put in or taken out, or a row's
  // texts written): the view takes in the new row count and repaints those rows. The selection
  // stays on its row, or on the new last row when its row went.
  void RowsChangedFrom(int first_row);

  // The top row of the selection: a data row, 1 or more.
  int SelectedRow() const;
  // Selects the row and scrolls it into view; a row outside the data rows is refused with
  // GridIndexError.
  void SetCurrentRow(int row);
  // The tool tip over the grid, which screen readers read as its description.
  void SetHint(std::string_view hint);
  void SetColumnWidth(int column, int pixels);
  int ColumnWidth(int column) const;
  void SetFocus();

 private:
  friend class QtAccess;

  void SelectRow(int row);

  GridModel* model_ = nullptr;
  GridTableView* view_ = nullptr;
};

}  // namespace discat::toolkit
