// The string grid: six columns, the fixed header row 0 and the fixed row-number column 0, whole
// row selection, read-only cells. Rows are numbered as the window logic knows them: row 0 is the
// header, data rows count from 1.
//
// The window logic changes cells and the row count one step at a time; the view is told of all
// of a handler's changes in one batch (Sync), before it next paints or before an operation that
// needs it, so every single step costs O(1) even on a million rows.
#pragma once

#include <QAbstractTableModel>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/GridCells.h"

class QTableView;

namespace discat::toolkit {

class FormWindow;

// A row at or beyond the row count: "Grid index out of range".
class GridIndexError : public std::out_of_range {
 public:
  GridIndexError();
};

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridModel(GridCells& cells, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void SetHint(const QString& hint) { hint_ = hint; }
  // Tells the views what changed since the last call.
  void Announce(int first_changed_row, int last_changed_row, bool header_changed);
  // Whether the memory that the view takes for data_rows rows, and a box after them, is to be had.
  bool HasRoomFor(int data_rows) const;

 private:
  GridCells& cells_;
  QString hint_;
  int announced_data_rows_ = 1;
};

class StringGrid {
 public:
  // The grid fills the form's client area below its bars.
  explicit StringGrid(FormWindow& form);
  ~StringGrid();
  StringGrid(const StringGrid&) = delete;
  StringGrid& operator=(const StringGrid&) = delete;

  // The Qt view, for the toolkit's tests and the window's tests; the window logic has no use
  // for it.
  QTableView* View() const { return view_; }

  int RowCount() const { return cells_.RowCount(); }
  // Never below 2. Lowering it below the selected row selects the new last row.
  void SetRowCount(int count);
  void SetCell(int column, int row, std::string_view text);
  // Writes the decimal text of value into the cell.
  void SetNumberCell(int column, int row, long long value) {
    CheckRow(row);
    cells_.SetNumberCell(column, row, value);
    MarkChanged(row);
  }
  std::string Cell(int column, int row) const { return cells_.Cell(column, row); }
  void CopyRow(int destination, int source) {
    CheckRow(destination);
    CheckRow(source);
    cells_.CopyRow(destination, source);
    MarkChanged(destination);
  }

  // The top row of the selection: a data row, 1 or more.
  int SelectedRow() const { return selected_row_; }
  // Selects the row and scrolls it into view; a row outside the data rows is refused with
  // GridIndexError.
  void SetCurrentRow(int row);
  // The tool tip over the grid, which screen readers read as its description.
  void SetHint(std::string_view hint);
  void SetColumnWidth(int column, int pixels);
  int ColumnWidth(int column) const;
  void SetFocus();

  // After memory ran out part way through a change of many rows: drops every row, gives their
  // memory back and keeps the header and one blank row, which the view can always show.
  void KeepOnlyHeaderAndBlankRow();

  // Brings the view up to date with every change made since the last call. When the view has no
  // room for the rows, the grid keeps only its header and a blank row and std::bad_alloc follows.
  void Sync();

 private:
  void CheckRow(int row) const {
    if (row < 0 || row >= RowCount()) throw GridIndexError();
  }
  // Notes a changed row for the next Sync.
  void MarkChanged(int row) {
    if (row == 0) {
      header_changed_ = true;
    } else {
      first_changed_row_ = first_changed_row_ < 0 ? row : std::min(first_changed_row_, row);
      last_changed_row_ = std::max(last_changed_row_, row);
    }
    if (!sync_posted_) PostSync();
  }
  void PostSync();
  void OnViewCurrentRowChanged(int model_row);

  GridCells cells_;
  GridModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  int selected_row_ = 1;
  int first_changed_row_ = -1;
  int last_changed_row_ = -1;
  bool header_changed_ = false;
  bool selection_moved_ = false;
  int fewest_rows_since_sync_ = 2;
  bool sync_posted_ = false;
  bool syncing_ = false;
};

}  // namespace discat::toolkit
