// The "Sort by" commands.
#include <atomic>

#include "catalogue/SortOrders.h"
#include "window/Unit1.h"

namespace discat {

namespace {

// Sorts the whole list, hidden lines too, and shows the new order. Some orders of keys make the
// sort take minutes, so it runs where the user can stop it: a sort stopped leaves every line
// where it was, and the grid is filled again either way (which also tells the find bar that the
// rows of a search in progress moved).
void SortAndRefill(Tmainform& form, Comparison compare) {
  ProductionList& list = *form.production_list;
  // The fill's room comes before the order changes.
  form.MakeRoomForFill();
  bool sorted = false;
  form.Window().Progress().Run(messages::kSorting, [&](const std::atomic<bool>& cancelled) {
    sorted = SortList(list, compare, SortControl{&cancelled});
  });
  if (sorted) form.JournalChange(JournalEntry::Sort(compare));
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
