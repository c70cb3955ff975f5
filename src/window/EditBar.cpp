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
  edit_mode = "edit";
  const int r = discat->SelectedRow();
  const ProductionRecord& record = *production_list->At(shown_lines.EntryOfRow(r));
  WriteEdits(*this, TextsOf(record));
  CoolBar3->Show();
}

void Tmainform::Insertline1Click() {
  if (filters_off != 1) {
    guard_.Boxes().Information(messages::kCannotInsert);
    return;
  }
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
    const long long entry = shown_lines.EntryOfRow(r);
    ProductionRecord& record = *production_list->At(entry);
    const EditTexts edits = ReadEdits(*this);
    // The row shows the texts before any cutting to the record's field widths.
    shown_lines.KeepTypedTexts(record, edits.View());
    CopyLineTexts(record, edits.View());
    discat->RowsChangedFrom(r);
    JournalChange(JournalEntry::Edit(entry, record));
  }
  CoolBar3->Hide();
  discat->SetFocus();
}

void Tmainform::Button4Click() {
  CoolBar3->Hide();
  discat->SetFocus();
}

void Tmainform::InsertLine() {
  const int r = discat->SelectedRow();
  const EditTexts edits = ReadEdits(*this);

  // Whatever fails for want of memory comes before the list changes, and the grid shows the new
  // line only once it is in the list: a failure leaves both as they were, with the bar still
  // open for another "OK". Row r shows list entry r - 1, or nothing in an empty catalogue, and
  // the new line goes before it.
  ProductionRecord* record = production_list->NewRecord();
  CopyLineTexts(*record, edits.View());
  record->shown = 1;
  try {
    shown_lines.KeepTypedTexts(*record, edits.View());
    discat->MakeRoomFor(shown_lines.DataRows() + 1);
    production_list->Insert(r - 1, record);
  } catch (...) {
    shown_lines.ForgetTypedTexts(*record);
    production_list->FreeRecord(record);
    throw;
  }
  shown_lines.LineInserted();
  discat->RowsChangedFrom(r);
  JournalChange(JournalEntry::Insert(r - 1, *record));
  StatusBar1->SetText(messages::TotalLines(production_list->Count()));
}

void Tmainform::Deleteline1Click() {
  if (filters_off != 1) {
    guard_.Boxes().Information(messages::kCannotDelete);
    return;
  }
  list_changed = 1;
  const int r = discat->SelectedRow();
  const long long entry = shown_lines.EntryOfRow(r);
  ProductionRecord* record = production_list->At(entry);
  production_list->Remove(entry);
  shown_lines.LineRemoved();
  shown_lines.ForgetTypedTexts(*record);
  production_list->FreeRecord(record);
  // The rows below move up by one; deleting the only line leaves the blank row of an empty
  // catalogue.
  discat->RowsChangedFrom(r);
  JournalChange(JournalEntry::Delete(entry));
  StatusBar1->SetText(messages::TotalLines(production_list->Count()));
}

}  // namespace discat
