// The three orders of the catalogue and the sort that puts production_list into one of them.
#pragma once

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

}  // namespace discat
