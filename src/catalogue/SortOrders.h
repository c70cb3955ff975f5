// The three orders of the catalogue and the sort that puts production_list into one of them.
#pragma once

#include <atomic>

#include "catalogue/ProductionList.h"
#include "catalogue/ProductionRecord.h"

namespace discat {

// A comparison of two records: -1 when the first sorts before the second, 0 when their keys
// are equal in this order, +1 when the first sorts after the second.
using Comparison = int (*)(const ProductionRecord& first, const ProductionRecord& second);

// By demo_name, upper-cased.
int CompareByName(const ProductionRecord& first, const ProductionRecord& second);
// By group, upper-cased; within a group by demo_name, upper-cased.
int CompareByGroup(const ProductionRecord& first, const ProductionRecord& second);
// By disk_id exactly as stored, letter case included.
int CompareByDiskId(const ProductionRecord& first, const ProductionRecord& second);

// Sorts the list in place by the comparison with a quicksort whose pivot is the middle entry.
// The sort is not stable: records with equal keys come out in the order its steps give, which
// users see in the grid and in the saved file, so the steps must not change. Only the entries
// (pointers) move; the records stay where they are.
void SortList(ProductionList& list, Comparison compare);

// A sort that may be stopped from another thread by setting the stop flag. The sort looks at the
// flag before it starts, every kComparisonsBetweenLooks comparisons and as often while it reads
// the keys, so it ends soon after the flag is set however unlucky the order of the keys.
struct SortControl {
  static constexpr int kComparisonsBetweenLooks = 1024;
  const std::atomic<bool>* stop = nullptr;
};

// SortList under control: true when the list was sorted, with the same steps and the same result
// as above; false when the stop flag ended the sort, which leaves every entry where it was.
bool SortList(ProductionList& list, Comparison compare, const SortControl& control);

}  // namespace discat
