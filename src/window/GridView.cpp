// FillGrid, the only operation that rebuilds the grid as a whole. The grid copies no text: it
// shows shown_lines, which maps its rows to the catalogue's lines, and the fill only chooses that
// mapping anew.
#include <new>

#include "window/Unit1.h"

namespace discat {

void Tmainform::FillGrid() {
  StatusBar1->SetText(messages::kGridFilling);
  // While every line is shown, row r is list entry r - 1 and there is nothing to build. A filter
  // needs the index of the shown lines. The room for it and for the view's rows is taken before
  // the grid changes, so that running out of it leaves the grid showing the lines it showed.
  const bool every_line = filter_bar.filters_off == 1;
  // The rows of the last match may move; told first, since the list may have changed already
  // even when the fill fails.
  find_bar.GridRebuilt();
  try {
    MakeRoomForFill();
  } catch (const std::bad_alloc&) {
    StatusBar1->SetText(messages::TotalLines(shown_lines.DataRows()));
    throw;
  }
  discat->Refill([this, every_line] {
    if (every_line) {
      shown_lines.ShowEveryLine();
    } else {
      shown_lines.ShowFlaggedLines();
    }
  });
  StatusBar1->SetText(messages::TotalLines(shown_lines.DataRows()));
}

void Tmainform::MakeRoomForFill() {
  discat->MakeRoomFor(production_list->Count());
  if (filter_bar.filters_off != 1) shown_lines.MakeRoomForShownEntries();
}

}  // namespace discat
