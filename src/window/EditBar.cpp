// The edit bar CoolBar3: editing, inserting and deleting lines. Every command maps the grid's
// selected row r to list entry r - 1, which holds only while no filter hides a line; that is why
// each of them refuses while a filter is on.
#include <array>
#include <new>
#include <string>

#include "toolkit/TabOrder.h"
#include "window/Unit1.h"

namespace discat {

namespace {

constexpr int kLabelLeft = 24;
constexpr int kEditLeft = 96;
constexpr int kFirstRowTop = 8;
constexpr int kRowSpacing = 24;
constexpr int kEditHeight = 21;
// Labels sit a little lower than their fields so that the texts share a base line.
constexpr int kLabelDrop = 3;

int RowTop(int row) {
  return kFirstRowTop + row * kRowSpacing;
}

// The five field texts of the edit bar, whole, in the order of the grid's columns 1 to 5.
struct EditTexts {
  std::array<std::string, 5> texts;

  LineTexts View() const { return {texts[0], texts[1], texts[2], texts[3], texts[4]}; }
};

EditTexts ReadEdits(const Tmainform& form) {
  return {{form.Edit1->Text(), form.Edit2->Text(), form.Edit3->Text(), form.Edit4->Text(),
           form.Edit5->Text()}};
}

void WriteEdits(Tmainform& form, const LineTexts& texts) {
  form.Edit1->SetText(texts.demo_name);
  form.Edit2->SetText(texts.group);
  form.Edit3->SetText(texts.disk_id);
  form.Edit4->SetText(texts.size);
  form.Edit5->SetText(texts.comment);
}

LineTexts TextsOf(const ProductionRecord& record) {
  return {record.demo_name.View(), record.group.View(), record.disk_id.View(), record.size.View(),
          record.comment.View()};
}

// The cells get the texts before any cutting to the record's field widths.
void WriteCells(toolkit::StringGrid& grid, int row, const EditTexts& edits) {
  for (int column = 1; column <= 5; ++column) {
    grid.SetCell(column, row, edits.texts[static_cast<std::size_t>(column - 1)]);
  }
}

}  // namespace

void Tmainform::BuildEditBar() {
  CoolBar3 = std::make_unique<toolkit::BandBar>(guard_, *form_, "Edit line");
  Panel3 = std::make_unique<toolkit::Panel>(guard_, *CoolBar3, toolkit::Rect{0, 0, 623, 132},
                                            toolkit::BevelStyle::kNone);

  const auto add_row = [this](std::unique_ptr<toolkit::Label>& label,
                              std::unique_ptr<toolkit::LineEdit>& edit, std::string_view caption,
                              int row, int width, int typing_limit) {
    label = std::make_unique<toolkit::Label>(guard_, *Panel3, caption, kLabelLeft,
                                             RowTop(row) + kLabelDrop);
    edit = std::make_unique<toolkit::LineEdit>(
        guard_, *Panel3, toolkit::Rect{kEditLeft, RowTop(row), width, kEditHeight}, typing_limit,
        caption);
  };
  add_row(Label3, Edit1, "Demo name", 0, 329, 79);
  add_row(Label4, Edit2, "Group", 1, 329, 79);
  add_row(Label5, Edit3, "Disk ID", 2, 49, 5);
  add_row(Label6, Edit4, "Size", 3, 49, 5);
  add_row(Label7, Edit5, "Comment", 4, 329, 0);

  Button3 =
      std::make_unique<toolkit::PushButton>(guard_, *Panel3, "OK", toolkit::Rect{528, 64, 75, 25});
  Button4 = std::make_unique<toolkit::PushButton>(guard_, *Panel3, "Cancel",
                                                  toolkit::Rect{528, 96, 75, 25});
  Panel3->AnchorRightBottom(*Button3);
  Panel3->AnchorRightBottom(*Button4);
  Button3->OnClick([this] { Button3Click(); });
  Button4->OnClick([this] { Button4Click(); });

  CoolBar3->AddBand("", *Panel3, 132);
  toolkit::SetTabOrder({Edit1.get(), Edit2.get(), Edit3.get(), Edit4.get(), Edit5.get(),
                        Button3.get(), Button4.get()});
}

void Tmainform::Loadlist1Click() {
  if (filters_off != 1) {
    guard_.Boxes().Information(messages::kCannotEdit);
    return;
  }
  RefillIncompleteGrid();
  edit_mode = "edit";
  const int r = discat->SelectedRow();
  const ProductionRecord& record = *production_list->At(r - 1);
  WriteEdits(*this, TextsOf(record));
  CoolBar3->Show();
}

void Tmainform::Insertline1Click() {
  if (filters_off != 1) {
    guard_.Boxes().Information(messages::kCannotInsert);
    return;
  }
  RefillIncompleteGrid();
  edit_mode = "insert";
  WriteEdits(*this, {});
  CoolBar3->Show();
}

void Tmainform::Button3Click() {
  // A filter switched on while the bar was open breaks the row-to-entry mapping: the texts would
  // land in another line's record. Refusing keeps the bar and its texts, so the user can switch
  // the filters off and press "OK" again.
  if (filters_off != 1) {
    guard_.Boxes().Information(edit_mode == "insert" ? messages::kCannotInsert
                                                     : messages::kCannotEdit);
    return;
  }
  list_changed = 1;
  if (edit_mode == "insert") InsertLine();
  if (edit_mode == "edit") {
    const int r = discat->SelectedRow();
    ProductionRecord& record = *production_list->At(r - 1);
    const EditTexts edits = ReadEdits(*this);
    CopyLineTexts(record, edits.View());
    JournalChange(JournalEntry::Edit(r - 1, record));
    ChangeGridRows([this, r, &edits] { WriteCells(*discat, r, edits); });
  }
  CoolBar3->Hide();
  discat->SetFocus();
}

void Tmainform::Button4Click() {
  CoolBar3->Hide();
  discat->SetFocus();
}

void Tmainform::InsertLine() {
  const int n = production_list->Count();
  const int r = discat->SelectedRow();
  const EditTexts edits = ReadEdits(*this);

  // The list first: when its room runs out, neither the list nor the grid has changed.
  ProductionRecord* record = production_list->NewRecord();
  CopyLineTexts(*record, edits.View());
  record->shown = 1;
  try {
    production_list->Insert(r - 1, record);
  } catch (...) {
    production_list->FreeRecord(record);
    throw;
  }

  // Grid: open row r by moving the rows below it down, from the bottom up. An empty catalogue
  // shows only its blank row, which the new line takes. When memory runs out here, the line is
  // taken out of the list again, so that "OK" in the bar, still open, can try once more.
  try {
    ChangeGridRows([this, n, r, &edits] {
      if (n != 0) {
        discat->SetRowCount(discat->RowCount() + 1);
        for (int i = discat->RowCount() - 1; i >= r + 1; --i) discat->CopyRow(i, i - 1);
      }
      WriteCells(*discat, r, edits);
      NumberRowsFrom(r);
    });
  } catch (const std::bad_alloc&) {
    production_list->Remove(r - 1);
    production_list->FreeRecord(record);
    StatusBar1->SetText(messages::TotalLines(production_list->Count()));
    throw;
  }
  JournalChange(JournalEntry::Insert(r - 1, *record));
  StatusBar1->SetText(messages::TotalLines(production_list->Count()));
}

void Tmainform::Deleteline1Click() {
  if (filters_off != 1) {
    guard_.Boxes().Information(messages::kCannotDelete);
    return;
  }
  // The user sees the lines again before one of them goes.
  if (RefillIncompleteGrid()) return;
  list_changed = 1;
  const int r = discat->SelectedRow();
  ProductionRecord* record = production_list->At(r - 1);
  production_list->Remove(r - 1);
  production_list->FreeRecord(record);
  JournalChange(JournalEntry::Delete(r - 1));

  ChangeGridRows([this, r] {
    const int last = discat->RowCount() - 1;
    for (int i = r; i <= last - 1; ++i) discat->CopyRow(i, i + 1);
    if (production_list->Count() == 0) {
      ShowBlankRow();
    } else {
      discat->SetRowCount(discat->RowCount() - 1);
      NumberRowsFrom(r);
    }
  });
  StatusBar1->SetText(messages::TotalLines(production_list->Count()));
}

}  // namespace discat
