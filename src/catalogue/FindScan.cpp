/*
 * Tests records for an upper-cased search text in the chosen columns, and walks the list counting
 * shown records as grid rows, so find can step from one match to the next and turn a list index
 * into a row.
 */
#include "catalogue/FindScan.h"

#include <algorithm>

namespace discat {

bool RecordMatches(const ProductionRecord& record, const UpperCaseNeedle& text,
                   FindColumns columns) {
  bool hit = false;
  if (columns.demo_name && text.FoundIn(record.demo_name.View())) hit = true;
  if (columns.group && text.FoundIn(record.group.View())) hit = true;
  if (columns.comment && text.FoundIn(record.comment.View())) hit = true;
  return hit;
}

FindStep WalkToNextMatch(const ProductionList& list, FindPosition from, const UpperCaseNeedle& text,
                         FindColumns columns) {
  FindPosition position = from;
  const int count = list.Count();
  for (; position.index < count; ++position.index) {
    const ProductionRecord& record = *list.At(position.index);
    if (record.shown != 1) continue;
    // The row is counted before the test, so a match's row includes itself: starting at {0, 0}, a
    // match on the first shown entry gives row 1.
    ++position.row;
    if (RecordMatches(record, text, columns)) return {true, position};
  }
  return {false, position};
}

int CountShownRecords(const ProductionList& list, int end) {
  const int last = std::min(end, list.Count());
  int shown = 0;
  for (int i = 0; i < last; ++i) {
    if (list.At(i)->shown == 1) ++shown;
  }
  return shown;
}

}  // namespace discat
