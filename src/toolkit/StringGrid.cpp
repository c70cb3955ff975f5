#include "toolkit/StringGrid.h"

#include <QColor>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "toolkit/Fonts.h"
#include "toolkit/FormWindow.h"
#include "toolkit/Messages.h"
#include "toolkit/Text.h"

namespace discat::toolkit {

namespace {

// The fixed cells of the grid: the header row and the row-number column.
const QColor kFixedCellColour(212, 208, 200);
constexpr int kRowHeight = 16;
// What Qt's view keeps for each row it is told of (the hidden row header's sections among it),
// with room to spare, and what an error box needs to open after the rows.
constexpr std::size_t kViewBytesPerRow = 32;
constexpr std::size_t kViewReserveBytes = std::size_t{16} << 20;

}  // namespace

GridIndexError::GridIndexError() : std::out_of_range(std::string(messages::kGridIndexOutOfRange)) {}

GridModel::GridModel(GridCells& cells, QObject* parent)
    : QAbstractTableModel(parent), cells_(cells) {}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : announced_data_rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : GridCells::kColumns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  const int row = index.row() + 1;
  if (!index.isValid() || row >= cells_.RowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return ToQString(cells_.Cell(index.column(), row));
    case Qt::ToolTipRole:
      return hint_;
    case Qt::BackgroundRole:
      return index.column() == 0 ? QVariant(kFixedCellColour) : QVariant();
    case Qt::ForegroundRole:
      return QColor(Qt::black);
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= GridCells::kColumns) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    return ToQString(cells_.Cell(section, 0));
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridModel::Announce(int first_changed_row, int last_changed_row, bool header_changed) {
  const int data_rows = cells_.RowCount() - 1;
  if (data_rows > announced_data_rows_) {
    beginInsertRows(QModelIndex(), announced_data_rows_, data_rows - 1);
    announced_data_rows_ = data_rows;
    endInsertRows();
  } else if (data_rows < announced_data_rows_) {
    beginRemoveRows(QModelIndex(), data_rows, announced_data_rows_ - 1);
    announced_data_rows_ = data_rows;
    endRemoveRows();
  }
  const int last = std::min(last_changed_row, data_rows);
  if (first_changed_row >= 1 && first_changed_row <= last) {
    emit dataChanged(index(first_changed_row - 1, 0), index(last - 1, GridCells::kColumns - 1));
  }
  if (header_changed) emit headerDataChanged(Qt::Horizontal, 0, GridCells::kColumns - 1);
}

// Qt cannot survive an allocation that fails while it takes in new rows, so the memory is tried
// before the view hears of them.
bool GridModel::HasRoomFor(int data_rows) const {
  if (data_rows <= announced_data_rows_) return true;
  const auto new_rows = static_cast<std::size_t>(data_rows - announced_data_rows_);
  // Volatile, so that the compiler keeps the trial allocation.
  void* volatile trial = std::malloc(new_rows * kViewBytesPerRow + kViewReserveBytes);
  const bool room = trial != nullptr;
  std::free(trial);
  return room;
}

StringGrid::StringGrid(FormWindow& form) : view_(new QTableView(&form)) {
  model_ = new GridModel(cells_, view_);
  view_->setModel(model_);
  view_->setFont(ProgramFont());
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab and Shift+Tab go on to the next and previous control; the arrow keys move the selection.
  view_->setTabKeyNavigation(false);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setWordWrap(false);
  view_->setTextElideMode(Qt::ElideNone);
  view_->setShowGrid(true);
  view_->setCornerButtonEnabled(false);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setMinimumSectionSize(1);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = view_->horizontalHeader();
  header->setMinimumSectionSize(0);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setFixedHeight(kRowHeight + 1);
  header->setStyleSheet(
      QStringLiteral("QHeaderView::section { background-color: #d4d0c8; "
                     "padding-left: 2px; border: 0px; "
                     "border-right: 1px solid gray; "
                     "border-bottom: 1px solid gray; }"));
  view_->setAccessibleName(QStringLiteral("Catalogue"));
  QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, view_,
                   [this](const QModelIndex& current) {
                     if (current.isValid()) OnViewCurrentRowChanged(current.row());
                   });
  Sync();
  form.SetClientControl(view_);
}

StringGrid::~StringGrid() = default;

void StringGrid::OnViewCurrentRowChanged(int model_row) {
  if (!syncing_) selected_row_ = model_row + 1;
}

void StringGrid::PostSync() {
  sync_posted_ = true;
  // A backstop for changes made outside a handler: the view is brought up to date before the
  // event loop next paints it.
  QMetaObject::invokeMethod(
      view_,
      [this] {
        try {
          Sync();
        } catch (const std::bad_alloc&) {
          // Outside a handler there is nobody to tell; the grid shows its blank row.
        }
      },
      Qt::QueuedConnection);
}

void StringGrid::SetRowCount(int count) {
  const int old_count = RowCount();
  count = std::max(count, 2);
  cells_.SetRowCount(count);
  if (selected_row_ >= count) {
    selected_row_ = count - 1;
    selection_moved_ = true;
  }
  fewest_rows_since_sync_ = std::min(fewest_rows_since_sync_, count);
  if (count > old_count) {
    MarkChanged(old_count);
    MarkChanged(count - 1);
  } else if (count < old_count) {
    MarkChanged(count - 1);
  }
}

void StringGrid::SetCell(int column, int row, std::string_view text) {
  CheckRow(row);
  cells_.SetCell(column, row, text);
  MarkChanged(row);
}

void StringGrid::SetCurrentRow(int row) {
  if (row < 1 || row >= RowCount()) throw GridIndexError();
  selected_row_ = row;
  selection_moved_ = true;
  Sync();
}

void StringGrid::SetHint(std::string_view hint) {
  const QString text = ToQString(hint);
  model_->SetHint(text);
  view_->setToolTip(text);
  view_->setAccessibleDescription(text);
}

void StringGrid::SetColumnWidth(int column, int pixels) {
  view_->setColumnWidth(column, std::max(pixels, 0));
}

int StringGrid::ColumnWidth(int column) const {
  return view_->columnWidth(column);
}

void StringGrid::SetFocus() {
  view_->setFocus(Qt::OtherFocusReason);
}

void StringGrid::KeepOnlyHeaderAndBlankRow() {
  cells_.SetRowCount(1);
  cells_.SetRowCount(2);
  cells_.ReleaseUnusedMemory();
  selected_row_ = 1;
  selection_moved_ = true;
  fewest_rows_since_sync_ = 2;
  MarkChanged(0);
  MarkChanged(1);
}

void StringGrid::Sync() {
  const bool room = model_->HasRoomFor(cells_.RowCount() - 1);
  if (!room) KeepOnlyHeaderAndBlankRow();
  sync_posted_ = false;
  syncing_ = true;
  model_->Announce(first_changed_row_, last_changed_row_, header_changed_);
  // Lowering the row count to its minimum takes the view back to its first rows.
  if (fewest_rows_since_sync_ <= 2 && first_changed_row_ >= 0) view_->scrollToTop();
  const QModelIndex current = model_->index(selected_row_ - 1, 0);
  if (selection_moved_ || view_->currentIndex().row() != current.row()) {
    view_->selectionModel()->setCurrentIndex(
        current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  if (selection_moved_) view_->scrollTo(current);
  first_changed_row_ = -1;
  last_changed_row_ = -1;
  header_changed_ = false;
  selection_moved_ = false;
  fewest_rows_since_sync_ = RowCount();
  syncing_ = false;
  if (!room) throw std::bad_alloc();
}

}  // namespace discat::toolkit
