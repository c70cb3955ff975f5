// The "Sort by" commands.
#include "catalogue/SortOrders.h"
#include "window/Unit1.h"

namespace discat {

namespace {

// Sorts the whole list, hidden lines too, and shows the new order. The list order changes under
// a search in progress, so the grid row of its last match is recounted at the next find step.
void SortAndRefill(Tmainform& form, Comparison compare) {
  SortList(*form.production_list, compare);
  form.find_row_stale = true;
  form.FillGrid();
}

}  // namespace

void Tmainform::Name1Click() {
  SortAndRefill(*this, CompareByName);
}

void Tmainform::Group1Click() {
  SortAndRefill(*this, CompareByGroup);
}

void Tmainform::DiskID1Click() {
  SortAndRefill(*this, CompareByDiskId);
}

}  // namespace discat
