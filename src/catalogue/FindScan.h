// What find reads from the catalogue: which records match the search text in the chosen columns,
// the walk from one match to the next, and how many shown records (grid rows) lie before a list
// position.
#pragma once

#include "catalogue/ProductionList.h"
#include "catalogue/ProductionRecord.h"
#include "catalogue/TextSearch.h"

namespace discat {

// The columns that a search looks in.
struct FindColumns {
  bool demo_name = false;
  bool group = false;
  bool comment = false;

  bool Any() const { return demo_name || group || comment; }
};

// Whether the record contains the text in at least one of the chosen columns. The columns are
// tested in the order demo_name, group, comment, and all of them; a record that matches in
// several is still one match.
bool RecordMatches(const ProductionRecord& record, const UpperCaseNeedle& text,
                   FindColumns columns);

// A place in the walk through the list: the list entry examined next, and the number of shown
// records (grid rows) counted before it.
struct FindPosition {
  int index = 0;
  int row = 0;

  friend bool operator==(const FindPosition&, const FindPosition&) = default;
};

// Where a walk stopped.
struct FindStep {
  // A shown record matched: position is its list index and its grid row (the shown records
  // counted up to it, itself included).
  bool found = false;
  // Otherwise the walk ran past the last entry: position.index is the number of entries (or the
  // start, when that already lay beyond them) and position.row counts every shown record passed.
  FindPosition position;
};

// Walks the list from the entry at from.index on, counting the shown records on from from.row,
// to the first shown record that contains the text in one of the columns. Records whose shown is
// not 1 are passed over and not counted.
FindStep WalkToNextMatch(const ProductionList& list, FindPosition from, const UpperCaseNeedle& text,
                         FindColumns columns);

// The number of records with shown == 1 among the list entries 0 to end - 1, that is the grid
// row of the last shown record before entry end (0 when there is none). An end beyond the list
// counts the whole list.
int CountShownRecords(const ProductionList& list, int end);

}  // namespace discat
