// What find reads from the catalogue: which records match the search text in the chosen columns,
// and how many shown records (grid rows) lie before a list position.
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

// The number of records with shown == 1 among the list entries 0 to end - 1, that is the grid
// row of the last shown record before entry end (0 when there is none). An end beyond the list
// counts the whole list.
int CountShownRecords(const ProductionList& list, int end);

}  // namespace discat
