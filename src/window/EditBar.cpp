// Every command of the edit bar maps the grid's selected row r to list entry r - 1, which holds
// only while no filter hides a line; that is why each of them refuses while a filter is on.
#include "window/EditBar.h"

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
LineStrings ReadEdits(const EditBar& bar) {
  return {bar.Edit1->Text(), bar.Edit2->Text(), bar.Edit3->Text(), bar.Edit4->Text(),
          bar.Edit5->Text()};
}

void WriteEdits(EditBar& bar, const LineTexts& texts) {
  bar.Edit1->SetText(texts.demo_name);
  bar.Edit2->SetText(texts.group);
  bar.Edit3->SetText(texts.disk_id);
  bar.Edit4->SetText(texts.size);
  bar.Edit5->SetText(texts.comment);
}

}  // namespace

void EditBar::Build() {
  toolkit::HandlerGuard& guard = form_.Guard();
  CoolBar3 = std::make_unique<toolkit::BandBar>(guard, form_.Window(), "Edit line");
  Panel3 = std::make_unique<toolkit::Panel>(guard, *CoolBar3, toolkit::Rect{0, 0, 623, 132},
                                            toolkit::BevelStyle::kNone);

  const auto add_row = [this, &guard](std::unique_ptr<toolkit::Label>& label,
                                      std::unique_ptr<toolkit::LineEdit>& edit,
                                      std::string_view caption, int row, int width,
                                      int typing_limit) {
    label = std::make_unique<toolkit::Label>(guard, *Panel3, caption, kLabelLeft,
                                             RowTop(row) + kLabelDrop);
    edit = std::make_unique<toolkit::LineEdit>(
        guard, *Panel3, toolkit::Rect{kEditLeft, RowTop(row), width, kEditHeight}, typing_limit,
        caption);
  };
  add_row(Label3, Edit1, "Demo name", 0, 329, 79);
  add_row(Label4, Edit2, "Group", 1, 329, 79);
  add_row(Label5, Edit3, "Disk ID", 2, 49, 5);
  add_row(Label6, Edit4, "Size", 3, 49, 5);
  add_row(Label7, Edit5, "Comment", 4, 329, 0);

  Button3 =
      std::make_unique<toolkit::PushButton>(guard, *Panel3, "OK", toolkit::Rect{528, 64, 75, 25});
  Button4 = std::make_unique<toolkit::PushButton>(guard, *Panel3, "Cancel",
                                                  toolkit::Rect{528, 96, 75, 25});
  Panel3->AnchorRightBottom(*Button3);
  Panel3->AnchorRightBottom(*Button4);
  Button3->OnClick([this] { Button3Click(); });
  Button4->OnClick([this] { Button4Click(); });

  CoolBar3->AddBand("", *Panel3, 132);
  toolkit::SetTabOrder({Edit1.get(), Edit2.get(), Edit3.get(), Edit4.get(), Edit5.get(),
                        Button3.get(), Button4.get()});
}

void EditBar::Start() {
  CoolBar3->Hide();
}

void EditBar::Loadlist1Click() {
  if (form_.filter_bar.filters_off != 1) {
    form_.Guard().Boxes().Information(messages::kCannotEdit);
    return;
  }
  edit_mode = "edit";
  const int r = form_.discat->SelectedRow();
  const ProductionRecord& record = *form_.production_list->At(form_.shown_lines.EntryOfRow(r));
  WriteEdits(*this, TextsOf(record));
  CoolBar3->Show();
}

void EditBar::Insertline1Click() {
  if (form_.filter_bar.filters_off != 1) {
    form_.Guard().Boxes().Information(messages::kCannotInsert);
    return;
  }
  edit_mode = "insert";
  WriteEdits(*this, {});
  CoolBar3->Show();
}

void EditBar::Button3Click() {
  // A filter switched on while the bar was open breaks the row-to-entry mapping: the texts would
  // land in another line's record. Refusing keeps the bar and its texts, so the user can switch
  // the filters off and press "OK" again.
  if (form_.filter_bar.filters_off != 1) {
    form_.Guard().Boxes().Information(edit_mode == "insert" ? messages::kCannotInsert
                                                            : messages::kCannotEdit);
    return;
  }
  form_.list_changed = 1;
  if (edit_mode == "insert") InsertLine();
  if (edit_mode == "edit") {
    const int r = form_.discat->SelectedRow();
    const long long entry = form_.shown_lines.EntryOfRow(r);
    ProductionRecord& record = *form_.production_list->At(entry);
    const LineStrings edits = ReadEdits(*this);
    // The row shows the texts before any cutting to the record's field widths.
    form_.shown_lines.KeepTypedTexts(record, ViewOf(edits));
    CopyLineTexts(record, ViewOf(edits));
    form_.discat->RowsChangedFrom(r);
    form_.JournalChange(JournalEntry::Edit(entry, record));
  }
  CoolBar3->Hide();
  form_.discat->SetFocus();
}

void EditBar::Button4Click() {
  CoolBar3->Hide();
  form_.discat->SetFocus();
}

void EditBar::InsertLine() {
  const int r = form_.discat->SelectedRow();
  const LineStrings edits = ReadEdits(*this);

  // Whatever fails for want of memory comes before the list changes, and the grid shows the new
  // line only once it is in the list: a failure leaves both as they were, with the bar still
  // open for another "OK". Row r shows list entry r - 1, or nothing in an empty catalogue, and
  // the new line goes before it.
  ProductionRecord* record = form_.production_list->NewRecord();
  CopyLineTexts(*record, ViewOf(edits));
  record->shown = 1;
  try {
    form_.shown_lines.KeepTypedTexts(*record, ViewOf(edits));
    form_.discat->MakeRoomFor(form_.shown_lines.DataRows() + 1);
    form_.production_list->Insert(r - 1, record);
  } catch (...) {
    form_.shown_lines.ForgetTypedTexts(*record);
    form_.production_list->FreeRecord(record);
    throw;
  }
  form_.shown_lines.LineInserted();
  form_.discat->RowsChangedFrom(r);
  form_.JournalChange(JournalEntry::Insert(r - 1, *record));
  form_.StatusBar1->SetText(messages::TotalLines(form_.production_list->Count()));
}

void EditBar::Deleteline1Click() {
  if (form_.filter_bar.filters_off != 1) {
    form_.Guard().Boxes().Information(messages::kCannotDelete);
    return;
  }
  form_.list_changed = 1;
  const int r = form_.discat->SelectedRow();
  const long long entry = form_.shown_lines.EntryOfRow(r);
  ProductionRecord* record = form_.production_list->At(entry);
  form_.production_list->Remove(entry);
  form_.shown_lines.LineRemoved();
  form_.shown_lines.ForgetTypedTexts(*record);
  form_.production_list->FreeRecord(record);
  // The rows below move up by one; deleting the only line leaves the blank row of an empty
  // catalogue.
  form_.discat->RowsChangedFrom(r);
  form_.JournalChange(JournalEntry::Delete(entry));
  form_.StatusBar1->SetText(messages::TotalLines(form_.production_list->Count()));
}

}  // namespace discat
