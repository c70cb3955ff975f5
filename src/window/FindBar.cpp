#include "window/FindBar.h"

#include "catalogue/FindScan.h"
#include "catalogue/TextSearch.h"
#include "toolkit/TabOrder.h"
#include "window/Unit1.h"

namespace discat {

namespace {

constexpr int kEnterKey = 13;
constexpr int kSearchTextLimit = 60;

// The columns ticked in the bar, read afresh at every step (also while the bar is hidden).
FindColumns TickedColumns(const FindBar& bar) {
  return {bar.ck_demo->Checked(), bar.ck_group->Checked(), bar.ck_comment->Checked()};
}

}  // namespace

void FindBar::Build() {
  using toolkit::Rect;
  toolkit::HandlerGuard& guard = form_.Guard();
  CoolBar1 = std::make_unique<toolkit::BandBar>(guard, form_.Window(), "Find");

  Panel1 = std::make_unique<toolkit::Panel>(guard, *CoolBar1, Rect{0, 0, 260, 22},
                                            toolkit::BevelStyle::kLowered);
  ck_demo = std::make_unique<toolkit::CheckBox>(guard, *Panel1, "Demo name", Rect{8, 2, 89, 17});
  ck_group = std::make_unique<toolkit::CheckBox>(guard, *Panel1, "Group", Rect{104, 2, 57, 17});
  ck_comment = std::make_unique<toolkit::CheckBox>(guard, *Panel1, "Comment", Rect{176, 2, 73, 17});
  CoolBar1->AddBand(" Select columns to search ", *Panel1, 22);

  txt_ed = std::make_unique<toolkit::LineEdit>(guard, *CoolBar1, kSearchTextLimit, "");
  CoolBar1->AddBand(" Enter text to find : ", *txt_ed, 21);

  ToolBar1 = std::make_unique<toolkit::ToolBar>(guard, *CoolBar1, "Find tools");
  ToolButton1 = std::make_unique<toolkit::ToolButton>(guard, *ToolBar1, " Find text", 50, 21);
  ToolButton2 = std::make_unique<toolkit::ToolButton>(guard, *ToolBar1, "Close", 50, 21);
  ToolButton3 = std::make_unique<toolkit::ToolDivider>(guard, *ToolBar1, 11);
  ToolButton4 = std::make_unique<toolkit::ToolButton>(guard, *ToolBar1, "Find next", 50, 21);
  CoolBar1->AddBand("", *ToolBar1, 21);

  toolkit::SetTabOrder({ck_demo.get(), ck_group.get(), ck_comment.get(), txt_ed.get(),
                        ToolButton1.get(), ToolButton2.get(), ToolButton4.get()});

  ToolButton1->OnClick([this] { ToolButton1Click(); });
  ToolButton2->OnClick([this] { ToolButton2Click(); });
  ToolButton4->OnClick([this] { ToolButton4Click(); });
}

void FindBar::Start() {
  find_active = 0;
  ToolButton4->SetEnabled(false);
  CoolBar1->Hide();
}

void FindBar::ToolButton1Click() {
  FindFirst();
}

void FindBar::ToolButton4Click() {
  FindNext();
}

void FindBar::ToolButton2Click() {
  CoolBar1->Hide();
  form_.discat->SetFocus();
}

// A search needs a text and a ticked column; otherwise the user is told which is missing.
bool FindBar::SearchInputIsComplete(const std::string& text) {
  if (text.empty()) {
    form_.Guard().Boxes().Information(messages::kEnterTextToFind);
    return false;
  }
  if (!TickedColumns(*this).Any()) {
    form_.Guard().Boxes().Information(messages::kNoColumnsSelected);
    return false;
  }
  return true;
}

void FindBar::FindFirst() {
  ToolButton4->SetEnabled(true);
  find_active = 0;
  const std::string text = txt_ed->Text();
  if (!SearchInputIsComplete(text)) return;
  find_index = 0;
  find_row = 0;
  ScanForText(text, messages::NoneObjectsFound(text));
}

void FindBar::FindNext() {
  if (find_active != 1) return;
  const std::string text = txt_ed->Text();
  if (!SearchInputIsComplete(text)) return;
  ScanForText(text, messages::NoMoreObjectsFound(text));
}

// Walks the list from find_index, counting the shown records in find_row, and selects the grid
// row of the first shown record that contains the text in a ticked column.
void FindBar::ScanForText(const std::string& text, const std::string& not_found_message) {
  RecountStaleFindRow();
  const FindStep step = WalkToNextMatch(*form_.production_list, {find_index, find_row},
                                        UpperCaseNeedle(text), TickedColumns(*this));
  find_index = step.position.index;
  find_row = step.position.row;
  if (!step.found) {
    find_active = 0;
    ToolButton4->SetEnabled(false);
    form_.Guard().Boxes().Information(not_found_message);
    return;
  }
  form_.discat->SetCurrentRow(find_row);
  find_active = 1;
  ++find_index;
}

// The grid was rebuilt since find_row was counted (a sort, new filter settings), so it may no
// longer be the row of the record before find_index; the row is counted again from the top of the
// list before the walk goes on, which keeps every later match on the row that really shows it.
void FindBar::RecountStaleFindRow() {
  if (!find_row_stale) return;
  find_row = CountShownRecords(*form_.production_list, find_index);
  find_row_stale = false;
}

// Enter searches from the top wherever the focus is; with valid input it also closes the bar,
// whether or not anything was found. The key goes on to the focused control afterwards.
void FindBar::KeyPressed(int key) {
  if (key != kEnterKey || !CoolBar1->Visible()) return;
  FindFirst();
  if (!txt_ed->Text().empty() && TickedColumns(*this).Any()) {
    CoolBar1->Hide();
    form_.discat->SetFocus();
  }
}

}  // namespace discat
