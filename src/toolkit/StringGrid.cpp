#include "toolkit/StringGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QSemaphore>
#include <QTableView>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "toolkit/Messages.h"
#include "toolkit/qt/Fonts.h"
#include "toolkit/qt/QtAccess.h"
#include "toolkit/qt/Text.h"

namespace discat::toolkit {

namespace {

// The fixed cells of the grid: the header row and the row-number column.
const QColor kFixedCellColour(212, 208, 200);
constexpr int kRowHeight = 16;
// What Qt's view keeps for each row (the hidden row header's sections among it), with room to
// spare, and what an error box needs to open after the rows.
constexpr std::size_t kViewBytesPerRow = 32;
constexpr std::size_t kViewReserveBytes = std::size_t{16} << 20;

// Qt paints large areas on the threads of its global pool and waits for them; once the address
// space is used up, a thread can no longer be made and that wait never ends. So the pool's
// threads are made once, when the first grid is, while memory is still to be had, and they never
// retire.
void KeepPaintingThreads() {
  static bool kept = false;
  if (kept) return;
  kept = true;
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  // Each task waits until every one has started, so that each has a thread of its own.
  const int threads = pool->maxThreadCount();
  const auto started = std::make_shared<QSemaphore>();
  const auto go_on = std::make_shared<QSemaphore>();
  for (int i = 0; i < threads; ++i) {
    pool->start([started, go_on] {
      started->release();
      go_on->acquire();
    });
  }
  started->tryAcquire(threads, 5000);
  go_on->release(threads);
}

}  // namespace

// The source as Qt's views see it: model row k is the grid's data row k + 1. The row count is
// the one the views were last told of, so that the source may change before they hear of it.
class GridModel : public QAbstractTableModel {
 public:
  GridModel(const GridSource& source, QObject* parent)
      : QAbstractTableModel(parent), source_(source) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : view_rows_;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : StringGrid::kColumns;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= view_rows_) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return ToQString(Cell(index.column(), index.row() + 1));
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

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= StringGrid::kColumns) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
      return ToQString(headers_[static_cast<std::size_t>(section)]);
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  int ViewRows() const { return view_rows_; }

  // Data rows beyond the source's are the blank row of an empty source.
  std::string Cell(int column, int row) const {
    if (row == 0) return headers_[static_cast<std::size_t>(column)];
    return row <= source_.DataRows() ? source_.CellText(column, row) : std::string();
  }

  void SetHeader(int column, std::string_view text) {
    headers_[static_cast<std::size_t>(column)] = std::string(text);
    emit headerDataChanged(Qt::Horizontal, column, column);
  }

  void SetHint(const QString& hint) { hint_ = hint; }

  void Refill(const std::function<void()>& change) {
    beginResetModel();
    try {
      change();
    } catch (...) {
      view_rows_ = SourceRows();
      endResetModel();
      throw;
    }
    view_rows_ = SourceRows();
    endResetModel();
  }

  // The rows that came or went are told as rows added or dropped at the end, and every row from
  // first_row on as changed: the view's rows keep their numbers, as the grid's do.
  void RowsChangedFrom(int first_row) {
    const int rows = SourceRows();
    if (rows > view_rows_) {
      beginInsertRows(QModelIndex(), view_rows_, rows - 1);
      view_rows_ = rows;
      endInsertRows();
    } else if (rows < view_rows_) {
      beginRemoveRows(QModelIndex(), rows, view_rows_ - 1);
      view_rows_ = rows;
      endRemoveRows();
    }
    const int first = std::max(first_row, 1) - 1;
    if (first < view_rows_) {
      emit dataChanged(index(first, 0), index(view_rows_ - 1, StringGrid::kColumns - 1));
    }
  }

 private:
  int SourceRows() const { return std::max(source_.DataRows(), 1); }

  const GridSource& source_;
  std::array<std::string, StringGrid::kColumns> headers_;
  QString hint_;
  int view_rows_ = 1;
};

// The view selects rows only by the user's clicks and the arrow and paging keys, and always shows
// exactly one selected row: typed characters do not search the rows, and Ctrl with a click or
// with Space does not take the highlight off the selected row.
class GridTableView : public QTableView {
 public:
  explicit GridTableView(QWidget* parent) : QTableView(parent) {}

  void keyboardSearch(const QString&) override {}

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override {
    QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    if (index.isValid() &&
        (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) {
      return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
    return command;
  }
};

GridIndexError::GridIndexError() : std::out_of_range(std::string(messages::kGridIndexOutOfRange)) {}

StringGrid::StringGrid(FormWindow& form, const GridSource& source)
    : view_(new GridTableView(&WindowOf(form))) {
  KeepPaintingThreads();
  model_ = new GridModel(source, view_);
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
  SelectRow(1);
  WindowOf(form).SetClientControl(view_);
}

StringGrid::~StringGrid() = default;

QTableView* QtAccess::View(const StringGrid& grid) {
  return grid.view_;
}

int StringGrid::RowCount() const {
  return model_->ViewRows() + 1;
}

std::string StringGrid::Cell(int column, int row) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= RowCount()) throw GridIndexError();
  return model_->Cell(column, row);
}

void StringGrid::SetHeader(int column, std::string_view text) {
  if (column < 0 || column >= kColumns) throw GridIndexError();
  model_->SetHeader(column, text);
}

void StringGrid::MakeRoomFor(int data_rows) const {
  const auto rows = static_cast<std::size_t>(std::max(data_rows, 1));
  // Volatile, so that the compiler keeps the trial allocation.
  void* volatile trial = std::malloc(rows * kViewBytesPerRow + kViewReserveBytes);
  const bool room = trial != nullptr;
  std::free(trial);
  if (!room) throw std::bad_alloc();
}

void StringGrid::Refill(const std::function<void()>& change) {
  model_->Refill(change);
  SelectRow(1);
  view_->scrollToTop();
}

void StringGrid::RowsChangedFrom(int first_row) {
  const int selected = SelectedRow();
  model_->RowsChangedFrom(first_row);
  SelectRow(std::min(selected, RowCount() - 1));
}

int StringGrid::SelectedRow() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? current.row() + 1 : 1;
}

void StringGrid::SetCurrentRow(int row) {
  if (row < 1 || row >= RowCount()) throw GridIndexError();
  SelectRow(row);
  view_->scrollTo(view_->currentIndex());
}

void StringGrid::SelectRow(int row) {
  view_->selectionModel()->setCurrentIndex(
      model_->index(row - 1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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

}  // namespace discat::toolkit
