// FillGrid, the only operation that rebuilds the grid as a whole, and the row steps that line
// editing shares with it.
#include <functional>
#include <new>
#include <string>

#include "window/Unit1.h"

namespace discat {

void Tmainform::FillGrid() {
  StatusBar1->SetText(messages::kGridFilling);
  int n = 0;
  ChangeGridRows([this, &n] {
    discat->SetRowCount(2);
    int r = 1;
    const int count = production_list->Count();
    for (int i = 0; i < count; ++i) {
      if (i + kPrefetchDistance < count) PrefetchRecord(production_list->At(i + kPrefetchDistance));
      const ProductionRecord& record = *production_list->At(i);
      if (record.shown != 1) continue;
      discat->SetNumberCell(0, r, r);
      discat->SetCell(1, r, record.demo_name.View());
      discat->SetCell(2, r, record.group.View());
      discat->SetCell(3, r, record.disk_id.View());
      discat->SetCell(4, r, record.size.View());
      discat->SetCell(5, r, record.comment.View());
      discat->SetRowCount(discat->RowCount() + 1);
      ++r;
    }
    n = r - 1;
    if (n == 0) {
      ShowBlankRow();
    } else {
      discat->SetRowCount(discat->RowCount() - 1);
    }
  });
  grid_incomplete_ = false;
  StatusBar1->SetText(messages::TotalLines(n));
}

bool Tmainform::RefillIncompleteGrid() {
  if (!grid_incomplete_) return false;
  FillGrid();
  return true;
}

void Tmainform::ChangeGridRows(const std::function<void()>& change) {
  try {
    change();
  } catch (const std::bad_alloc&) {
    discat->KeepOnlyHeaderAndBlankRow();
    grid_incomplete_ = true;
    StatusBar1->SetText(messages::TotalLines(production_list->Count()));
    throw;
  }
}

// The grid always keeps one data row; with no line to show, it is row 1 with every cell empty.
void Tmainform::ShowBlankRow() {
  for (int column = 0; column < toolkit::GridCells::kColumns; ++column) {
    discat->SetCell(column, 1, "");
  }
}

void Tmainform::NumberRowsFrom(int first_row) {
  for (int row = first_row; row < discat->RowCount(); ++row) discat->SetNumberCell(0, row, row);
}

}  // namespace discat
