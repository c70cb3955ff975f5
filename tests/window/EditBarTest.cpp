// Editing, inserting and deleting lines: the list and the grid change in step, the rows are
// renumbered, the refusals while a filter is on, and the failures on the blank row of an empty
// catalogue.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// Line i holds Name i, Group i, Di, Si and Comment i, so every text in a row shows which line
// landed there after an insert or delete.
std::vector<Line> NumberedLines(int count) {
  std::vector<Line> lines;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back({"Name" + n, "Group" + n, "D" + n, "S" + n, "Comment" + n});
  }
  return lines;
}

// 0 stands for the name of kNewLine, so Names({1, 0, 2}) gives Name1, New, Name2: the order the
// list takes after an insert at row 2.
std::vector<std::string> Names(std::initializer_list<int> numbers) {
  std::vector<std::string> names;
  for (const int n : numbers) names.push_back(n == 0 ? "New" : "Name" + std::to_string(n));
  return names;
}

// Joins the record's five stored fields with '|', without a row number, so a test can compare what
// the record keeps (cut to its field widths) with what the grid cell shows.
std::string RecordTexts(const ProductionRecord& record) {
  return std::string(record.demo_name.View()) + "|" + std::string(record.group.View()) + "|" +
         std::string(record.disk_id.View()) + "|" + std::string(record.size.View()) + "|" +
         std::string(record.comment.View());
}

// The Qt widget behind a toolkit LineEdit, so real key clicks can be typed into it; qobject_cast
// gives null if the widget is not a QLineEdit.
QLineEdit* EditWidget(const toolkit::LineEdit& edit) {
  return qobject_cast<QLineEdit*>(WidgetOf(edit));
}

class EditBarTest : public WindowTest {
 protected:
  void EditLine() { Run(&Tmainform::Loadlist1Click); }
  void InsertLine() { Run(&Tmainform::Insertline1Click); }
  void DeleteLine() { Run(&Tmainform::Deleteline1Click); }
  // OK and Cancel are clicked on the bar directly, not through a command.
  void PressOk() { form_->edit_bar.Button3->Click(); }
  void PressCancel() { form_->edit_bar.Button4->Click(); }

  // The five fields joined by '|'; an empty bar reads "||||".
  std::string EditTexts() const {
    return form_->edit_bar.Edit1->Text() + "|" + form_->edit_bar.Edit2->Text() + "|" +
           form_->edit_bar.Edit3->Text() + "|" + form_->edit_bar.Edit4->Text() + "|" +
           form_->edit_bar.Edit5->Text();
  }

  // Column 0 of each data row, starting at row 1 because row 0 of the grid is the header; after
  // any insert or delete it should read 1 to n with no gaps.
  std::vector<std::string> RowNumbers() const {
    std::vector<std::string> numbers;
    for (int row = 1; row < form_->discat->RowCount(); ++row) {
      numbers.push_back(form_->discat->Cell(0, row));
    }
    return numbers;
  }
  // Names in the list's own order, hidden entries included, to compare with the names the grid
  // shows.
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    for (const ProductionRecord* record : form_->production_list->Entries()) {
      names.emplace_back(record->demo_name.View());
    }
    return names;
  }
  // "1" to count as strings, the row numbers a gapless renumbering gives.
  static std::vector<std::string> Expected(int count) {
    std::vector<std::string> numbers;
    for (int i = 1; i <= count; ++i) numbers.push_back(std::to_string(i));
    return numbers;
  }

  // A filter as the filter bar leaves it: the flag off and line 2 hidden, the grid refilled.
  void SwitchFilterOn() {
    form_->filter_bar.filters_off = 0;
    form_->production_list->At(1)->shown = 0;
    form_->FillGrid();
  }
  void SwitchFiltersOff() {
    form_->filter_bar.filters_off = 1;
    for (ProductionRecord* record : form_->production_list->Entries()) record->shown = 1;
    form_->FillGrid();
  }

  // The texts typed for an inserted line; its name "New" is what 0 stands for in Names.
  const Line kNewLine{"New", "New group", "N1", "1.44", "new comment"};
};

// The buttons are anchored at the right: widening the window by 100 pixels moves each by exactly
// 100, while OK keeps its 75 by 25 size and stays above Cancel.
TEST_F(EditBarTest, ButtonsKeepTheirPlaceAtTheRightWhenTheWindowWidens) {
  Tmainform& form = OpenWith(NumberedLines(2));
  InsertLine();
  QApplication::processEvents();
  QWidget* ok = WidgetOf(*form.edit_bar.Button3);
  QWidget* cancel = WidgetOf(*form.edit_bar.Button4);
  const QPoint ok_before = ok->pos();
  const QPoint cancel_before = cancel->pos();

  WindowOf(form.Window())
      .resize(WindowOf(form.Window()).width() + 100, WindowOf(form.Window()).height());
  QApplication::processEvents();

  EXPECT_EQ(ok->pos(), ok_before + QPoint(100, 0));
  EXPECT_EQ(cancel->pos(), cancel_before + QPoint(100, 0));
  EXPECT_EQ(ok->size(), QSize(75, 25));
  EXPECT_LT(ok->y(), cancel->y());
}

// Focus is put on the first field directly; each Tab must then land on the next widget of the
// list, and the step in the failure message names the hop that went wrong.
TEST_F(EditBarTest, TabMovesThroughFieldsThenOkThenCancel) {
  Tmainform& form = OpenWith(NumberedLines(2));
  InsertLine();
  QApplication::processEvents();
  const std::vector<QWidget*> order = {
      WidgetOf(*form.edit_bar.Edit1),  WidgetOf(*form.edit_bar.Edit2),
      WidgetOf(*form.edit_bar.Edit3),  WidgetOf(*form.edit_bar.Edit4),
      WidgetOf(*form.edit_bar.Edit5),  WidgetOf(*form.edit_bar.Button3),
      WidgetOf(*form.edit_bar.Button4)};
  order.front()->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(order.front()->hasFocus());

  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
  }
}

// Neither key may act as OK or Cancel: the bar stays open, no line is added, list_changed stays 0
// and the typed text is kept.
TEST_F(EditBarTest, EnterAndEscapeInAFieldPressNoButton) {
  Tmainform& form = OpenWith(NumberedLines(2));
  InsertLine();
  form.edit_bar.Edit1->SetText("typed");
  QWidget* field = WidgetOf(*form.edit_bar.Edit1);
  field->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();

  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Escape);

  EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(form.production_list->Count(), 2);
  EXPECT_EQ(form.list_changed, 0);
  EXPECT_EQ(form.edit_bar.Edit1->Text(), "typed");
}

// selected_row is the 1-based grid row chosen before Insert line; names is the order expected
// after OK, with 0 for the new line.
struct InsertCase {
  const char* name;
  int selected_row;
  std::vector<std::string> names;
};

class InsertLineTest : public EditBarTest, public ::testing::WithParamInterface<InsertCase> {};

// From five lines, the new one takes the selected row's place, and that line and every one below
// move down one. The record at list index selected_row - 1 is the new line, marked shown, and the
// selection stays on its row.
TEST_P(InsertLineTest, NewLineGoesAboveTheSelectedRow) {
  const InsertCase& c = GetParam();
  Tmainform& form = OpenWith(NumberedLines(5));
  form.discat->SetCurrentRow(c.selected_row);

  InsertLine();
  EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(EditTexts(), "||||");
  SetEdits(kNewLine);
  PressOk();

  EXPECT_EQ(ShownNames(), c.names);
  EXPECT_EQ(ListNames(), c.names);
  EXPECT_EQ(RowNumbers(), Expected(6));
  EXPECT_EQ(Row(c.selected_row),
            std::to_string(c.selected_row) + "|New|New group|N1|1.44|new comment");
  const ProductionRecord& record = *form.production_list->At(c.selected_row - 1);
  EXPECT_EQ(RecordTexts(record), "New|New group|N1|1.44|new comment");
  EXPECT_EQ(record.shown, 1);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 6");
  EXPECT_EQ(form.discat->SelectedRow(), c.selected_row);
  EXPECT_EQ(form.list_changed, 1);
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
  EXPECT_TRUE(boxes_.shown.empty());
}

// Selecting row 5 puts New before Name5, so Name5 stays last.
INSTANTIATE_TEST_SUITE_P(Rows, InsertLineTest,
                         ::testing::Values(InsertCase{"First", 1, Names({0, 1, 2, 3, 4, 5})},
                                           InsertCase{"Middle", 3, Names({1, 2, 0, 3, 4, 5})},
                                           // No command adds a line below the last one.
                                           InsertCase{"Last", 5, Names({1, 2, 3, 4, 0, 5})}),
                         [](const auto& param_info) { return param_info.param.name; });

// An empty file gives a grid with one blank data row (RowCount 2 counts the header). Inserting
// fills that row rather than adding a second one, so RowCount stays 2 while the count becomes 1.
TEST_F(EditBarTest, InsertIntoEmptyCatalogueFillsTheBlankRow) {
  WriteListBytes("");
  Tmainform& form = Open();
  ASSERT_EQ(form.StatusBar1->Text(), "  Total lines : 0");

  InsertLine();
  SetEdits(kNewLine);
  PressOk();

  EXPECT_EQ(form.discat->RowCount(), 2);
  EXPECT_EQ(Row(1), "1|New|New group|N1|1.44|new comment");
  EXPECT_EQ(form.production_list->Count(), 1);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 1");
  EXPECT_TRUE(boxes_.shown.empty());
}

// With row 2 selected and no field touched, OK still inserts a record of five empty texts at index
// 1 and pushes Name2 down to row 3.
TEST_F(EditBarTest, OkWithEmptyFieldsInsertsAnEmptyLine) {
  Tmainform& form = OpenWith(NumberedLines(2));
  form.discat->SetCurrentRow(2);

  InsertLine();
  PressOk();

  EXPECT_EQ(Row(2), "2|||||");
  EXPECT_EQ(RecordTexts(*form.production_list->At(1)), "||||");
  EXPECT_EQ(Row(3), "3|Name2|Group2|D2|S2|Comment2");
}

// selected_after is the row selected once the line is gone; deleting the last row moves the
// selection up to the new last row.
struct DeleteCase {
  const char* name;
  int selected_row;
  std::vector<std::string> names;
  int selected_after;
};

class DeleteLineTest : public EditBarTest, public ::testing::WithParamInterface<DeleteCase> {};

// RowCount stays 3 after one of three lines goes because it counts the header: the header plus two
// data rows.
TEST_P(DeleteLineTest, RowsBelowMoveUpAndAreRenumbered) {
  const DeleteCase& c = GetParam();
  Tmainform& form = OpenWith(NumberedLines(3));
  form.discat->SetCurrentRow(c.selected_row);

  DeleteLine();

  EXPECT_EQ(ShownNames(), c.names);
  EXPECT_EQ(ListNames(), c.names);
  EXPECT_EQ(RowNumbers(), Expected(2));
  EXPECT_EQ(form.discat->RowCount(), 3);
  EXPECT_EQ(form.discat->SelectedRow(), c.selected_after);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 2");
  EXPECT_EQ(form.list_changed, 1);
  EXPECT_TRUE(boxes_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, DeleteLineTest,
                         ::testing::Values(DeleteCase{"First", 1, Names({2, 3}), 1},
                                           DeleteCase{"Middle", 2, Names({1, 3}), 2},
                                           DeleteCase{"LastSelectsNewLast", 3, Names({1, 2}), 2}),
                         [](const auto& param_info) { return param_info.param.name; });

// FillGrid rebuilds the rows from the list, so this shows that the delete removed the list entry
// itself and not only its grid row.
TEST_F(EditBarTest, DeletedLineDoesNotComeBackWithTheNextFill) {
  Tmainform& form = OpenWith(NumberedLines(3));
  form.discat->SetCurrentRow(1);
  DeleteLine();

  form.FillGrid();

  EXPECT_EQ(ShownNames(), Names({2, 3}));
  EXPECT_EQ(Row(1), "1|Name2|Group2|D2|S2|Comment2");
}

// With no lines left, the grid keeps its header texts and one blank data row whose cells are all
// empty, the row number included.
TEST_F(EditBarTest, DeletingTheOnlyLineLeavesTheBlankRowOfAnEmptyCatalogue) {
  Tmainform& form = OpenWith(NumberedLines(1));

  DeleteLine();

  EXPECT_EQ(form.discat->RowCount(), 2);
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(form.production_list->Count(), 0);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
  EXPECT_EQ(form.discat->Cell(0, 0), "No.");
  EXPECT_EQ(form.discat->Cell(5, 0), "Comment");
}

// After the only line is deleted and list_changed is reset, Insert then Cancel leaves the bar
// closed. Edit on the blank row then reports index 0 out of bounds and opens nothing. Closing asks
// no save question, since list_changed is still 0.
TEST_F(EditBarTest, EditOnTheBlankRowReportsTheErrorAndLeavesNothingToSave) {
  Tmainform& form = OpenWith(NumberedLines(1));
  DeleteLine();
  form.list_changed = 0;
  InsertLine();
  PressCancel();

  EditLine();

  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport),
            std::vector<std::string>{"List index out of bounds (0)"});
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
  EXPECT_TRUE(Close());
  EXPECT_TRUE(boxes_.Texts(BoxKind::kConfirm).empty());
}

// "Edit line" fails on the blank row only after taking the open bar over from "Insert line": the
// typed texts stay, and "OK" then tries to write them into the missing line instead of inserting
// them.
TEST_F(EditBarTest, EditOnTheBlankRowTurnsAnOpenInsertIntoAnEdit) {
  Tmainform& form = OpenWith(NumberedLines(1));
  DeleteLine();
  InsertLine();
  form.edit_bar.Edit1->SetText("typed");

  EditLine();

  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport),
            std::vector<std::string>{"List index out of bounds (0)"});
  EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(form.edit_bar.Edit1->Text(), "typed");

  // OK reports the same out-of-bounds error a second time and changes neither the blank row nor
  // the empty list.
  PressOk();
  EXPECT_EQ(
      boxes_.Texts(BoxKind::kErrorReport),
      (std::vector<std::string>{"List index out of bounds (0)", "List index out of bounds (0)"}));
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(form.production_list->Count(), 0);
}

// The failed delete leaves list_changed set although nothing changed, so closing still asks the
// save question.
TEST_F(EditBarTest, DeleteOnTheBlankRowReportsTheErrorYetAsksToSaveAtClosing) {
  Tmainform& form = OpenWith(NumberedLines(1));
  DeleteLine();
  form.list_changed = 0;

  DeleteLine();

  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport),
            std::vector<std::string>{"List index out of bounds (0)"});
  EXPECT_EQ(form.discat->RowCount(), 2);
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
  EXPECT_TRUE(Close());
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm),
            std::vector<std::string>{std::string(messages::kSaveQuestion)});
}

// The second delete fails on the blank row; an insert after it still fills that row with a single
// line numbered 1.
TEST_F(EditBarTest, InsertAfterDeletingTheOnlyLineBringsALineBack) {
  Tmainform& form = OpenWith(NumberedLines(1));
  DeleteLine();
  DeleteLine();

  InsertLine();
  SetEdits(kNewLine);
  PressOk();

  EXPECT_EQ(form.discat->RowCount(), 2);
  EXPECT_EQ(Row(1), "1|New|New group|N1|1.44|new comment");
  EXPECT_EQ(ListNames(), Names({0}));
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 1");
}

// The bar is opened in edit mode on the only line, which is then deleted. OK has no record to
// write into, so it reports the error and leaves the bar open, and still sets list_changed to 1.
TEST_F(EditBarTest, OkInEditModeAfterTheCatalogueWasEmptiedWritesNothing) {
  Tmainform& form = OpenWith(NumberedLines(1));
  EditLine();
  DeleteLine();
  form.list_changed = 0;

  PressOk();

  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport),
            std::vector<std::string>{"List index out of bounds (0)"});
  EXPECT_EQ(form.list_changed, 1);
  EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(form.production_list->Count(), 0);
}

// Edit copies the selected row's five texts into the fields. OK writes the new texts into that
// record and row only, leaving rows 1 and 3 and the count of 3 as they were.
TEST_F(EditBarTest, EditLoadsTheSelectedLineAndOkWritesItBack) {
  Tmainform& form = OpenWith(NumberedLines(3));
  form.discat->SetCurrentRow(2);

  EditLine();
  EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(EditTexts(), "Name2|Group2|D2|S2|Comment2");
  SetEdits({"Changed", "Other group", "X9", "2.0", "changed comment"});
  PressOk();

  EXPECT_EQ(Row(2), "2|Changed|Other group|X9|2.0|changed comment");
  EXPECT_EQ(RecordTexts(*form.production_list->At(1)),
            "Changed|Other group|X9|2.0|changed comment");
  EXPECT_EQ(Row(1), "1|Name1|Group1|D1|S1|Comment1");
  EXPECT_EQ(Row(3), "3|Name3|Group3|D3|S3|Comment3");
  EXPECT_EQ(form.production_list->Count(), 3);
  EXPECT_EQ(form.list_changed, 1);
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
}

// OK counts as a change even when the texts are the ones loaded, so list_changed is set and
// closing asks to save.
TEST_F(EditBarTest, OkWithoutAnyChangeStillAsksToSaveAtClosing) {
  OpenWith(NumberedLines(2));
  EditLine();
  PressOk();

  EXPECT_EQ(Row(1), "1|Name1|Group1|D1|S1|Comment1");
  EXPECT_TRUE(Close());
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm),
            std::vector<std::string>{std::string(messages::kSaveQuestion)});
}

// OK writes into the row selected when it is pressed, not the one Edit was opened on. The texts of
// Name2, loaded from row 2, end up in row 4 and record index 3, while row 2 keeps its own.
TEST_F(EditBarTest, OkWritesIntoTheRowSelectedWhenPressed) {
  Tmainform& form = OpenWith(NumberedLines(5));
  form.discat->SetCurrentRow(2);
  EditLine();

  form.discat->SetCurrentRow(4);
  PressOk();

  EXPECT_EQ(Row(4), "4|Name2|Group2|D2|S2|Comment2");
  EXPECT_EQ(RecordTexts(*form.production_list->At(3)), "Name2|Group2|D2|S2|Comment2");
  EXPECT_EQ(Row(2), "2|Name2|Group2|D2|S2|Comment2");
  EXPECT_EQ(RecordTexts(*form.production_list->At(1)), "Name2|Group2|D2|S2|Comment2");
  EXPECT_EQ(form.production_list->Count(), 5);
}

// A 12-character disk id read from the file shows whole, but the field takes no further typing;
// after clearing, typing seven characters keeps only the first five.
TEST_F(EditBarTest, LongDiskIdIsShownWholeButTypingStaysWithinTheLimit) {
  Tmainform& form = OpenWith({{"Name", "Group", "ABCDEFGHIJKL", "S", "C"}});
  EditLine();
  ASSERT_EQ(form.edit_bar.Edit3->Text(), "ABCDEFGHIJKL");

  QLineEdit* field = EditWidget(*form.edit_bar.Edit3);
  field->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(field->hasFocus());
  // end(false) moves the cursor to the end without selecting anything, so XY would be appended if
  // the field accepted it.
  field->end(false);
  QTest::keyClicks(field, "XY");
  EXPECT_EQ(form.edit_bar.Edit3->Text(), "ABCDEFGHIJKL");

  field->clear();
  QTest::keyClicks(field, "1234567");
  EXPECT_EQ(form.edit_bar.Edit3->Text(), "12345");
}

enum class Mode { kEdit, kInsert };

class LongCommentTest : public EditBarTest, public ::testing::WithParamInterface<Mode> {};

// A 100-character comment typed into the field shows whole in the grid cell, while the record
// stores only its first 80. Sorting by name rebuilds the grid from the records, so the cell then
// shows 80 characters too.
TEST_P(LongCommentTest, CellShowsItWholeRecordKeepsEightyUntilTheGridIsRebuilt) {
  Tmainform& form = OpenWith(NumberedLines(2));
  form.discat->SetCurrentRow(1);
  const std::string comment =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
      "0123456789abcdefghijklmnopqrstuvwxyzAB";
  ASSERT_EQ(comment.size(), 100U);

  // Edit on row 1, or Insert above row 1: either way the changed line sits at list index 0 and in
  // grid row 1.
  Run(GetParam() == Mode::kEdit ? &Tmainform::Loadlist1Click : &Tmainform::Insertline1Click);
  QLineEdit* field = EditWidget(*form.edit_bar.Edit5);
  field->clear();
  field->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(field, QString::fromStdString(comment));
  ASSERT_EQ(form.edit_bar.Edit5->Text(), comment);
  PressOk();

  EXPECT_EQ(form.discat->Cell(5, 1), comment);
  EXPECT_EQ(form.production_list->At(0)->comment.View(), comment.substr(0, 80));

  // The line sorts first by name either way: "Name1", or the empty name of the new line.
  Run(&Tmainform::Name1Click);
  EXPECT_EQ(form.discat->Cell(5, 1), comment.substr(0, 80));
}

// Names the two instances Edit and Insert, so a failure tells which mode broke.
INSTANTIATE_TEST_SUITE_P(Modes, LongCommentTest, ::testing::Values(Mode::kEdit, Mode::kInsert),
                         [](const auto& param_info) {
                           return param_info.param == Mode::kEdit ? "Edit" : "Insert";
                         });

// Texts of 95 characters in the 80-wide fields and of 30 in the 20-wide disk id and size are cut
// in the record, yet row 1 shows them uncut until the grid is rebuilt.
TEST_F(EditBarTest, LongTextsAreCutToTheirFieldsInTheRecord) {
  Tmainform& form = OpenWith(NumberedLines(1));
  const std::string name(95, 'n');
  const std::string disk(30, 'd');
  InsertLine();
  SetEdits({name, name, disk, disk, name});
  PressOk();

  const ProductionRecord& record = *form.production_list->At(0);
  EXPECT_EQ(record.demo_name.View(), name.substr(0, 80));
  EXPECT_EQ(record.group.View(), name.substr(0, 80));
  EXPECT_EQ(record.disk_id.View(), disk.substr(0, 20));
  EXPECT_EQ(record.size.View(), disk.substr(0, 20));
  EXPECT_EQ(record.comment.View(), name.substr(0, 80));
  EXPECT_EQ(Row(1), "1|" + name + "|" + name + "|" + disk + "|" + disk + "|" + name);
}

// Cancel leaves the row, the record and list_changed as they were; the hidden bar keeps the typed
// texts in its fields.
TEST_F(EditBarTest, CancelChangesNothingButClosingTheBar) {
  Tmainform& form = OpenWith(NumberedLines(3));
  form.discat->SetCurrentRow(2);
  EditLine();
  SetEdits({"Changed", "Other", "X", "Y", "Z"});

  PressCancel();

  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
  EXPECT_EQ(Row(2), "2|Name2|Group2|D2|S2|Comment2");
  EXPECT_EQ(RecordTexts(*form.production_list->At(1)), "Name2|Group2|D2|S2|Comment2");
  EXPECT_EQ(form.list_changed, 0);
  EXPECT_EQ(EditTexts(), "Changed|Other|X|Y|Z");
  EXPECT_EQ(form.production_list->Count(), 3);
}

// Cancel in insert mode adds no entry, so the names, the count and list_changed all stay as
// opened.
TEST_F(EditBarTest, CancelAfterInsertAddsNoLine) {
  Tmainform& form = OpenWith(NumberedLines(3));
  InsertLine();
  SetEdits(kNewLine);

  PressCancel();

  EXPECT_EQ(ShownNames(), Names({1, 2, 3}));
  EXPECT_EQ(form.production_list->Count(), 3);
  EXPECT_EQ(form.list_changed, 0);
}

// command is a menu handler called through Run; message is the exact information text it must show
// while a filter is on.
struct RefusalCase {
  const char* name;
  void (Tmainform::*command)();
  std::string_view message;
};

class RefusalTest : public EditBarTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, CommandWithAFilterOnShowsItsMessageAndChangesNothing) {
  const RefusalCase& c = GetParam();
  Tmainform& form = OpenWith(NumberedLines(3));
  SwitchFilterOn();
  const std::vector<std::string> rows_before = {Row(1), Row(2)};
  form.discat->SetCurrentRow(2);

  Run(c.command);

  EXPECT_EQ(boxes_.Texts(BoxKind::kInformation), std::vector<std::string>{std::string(c.message)});
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{});
  EXPECT_EQ((std::vector<std::string>{Row(1), Row(2)}), rows_before);
  EXPECT_EQ(form.discat->RowCount(), 3);
  EXPECT_EQ(ListNames(), Names({1, 2, 3}));
  EXPECT_EQ(form.list_changed, 0);
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusalTest,
    ::testing::Values(RefusalCase{"Edit", &Tmainform::Loadlist1Click,
                                  "You cannot edit this line, when the FILTERs are enabled !!!"},
                      RefusalCase{
                          "Insert", &Tmainform::Insertline1Click,
                          "You cannot insert any new line, when the FILTERs are enabled !!!"},
                      RefusalCase{"Delete", &Tmainform::Deleteline1Click,
                                  "You cannot delete thie line, when the FILTERs are enabled !!!"}),
    [](const auto& param_info) { return param_info.param.name; });

// open is the command that opens the bar before the filter goes on; message is the refusal that OK
// shows for that mode.
struct FilterAfterOpenCase {
  const char* name;
  void (Tmainform::*open)();
  std::string_view message;
};

class OkAfterFilterOnTest : public EditBarTest,
                            public ::testing::WithParamInterface<FilterAfterOpenCase> {};

// With line 2 hidden, row 2 shows list entry 2: an "OK" there would hit the wrong record or put
// the new line at the wrong place. It refuses, and works once the filters are off again.
TEST_P(OkAfterFilterOnTest, RefusesKeepingTheBarThenWorksWithFiltersOff) {
  const FilterAfterOpenCase& c = GetParam();
  Tmainform& form = OpenWith(NumberedLines(3));
  form.discat->SetCurrentRow(2);
  Run(c.open);
  SetEdits(kNewLine);
  // The filter goes on only after the bar is open and the texts are typed, so the refusal has to
  // come from OK itself and not from the command.
  SwitchFilterOn();
  form.discat->SetCurrentRow(2);

  PressOk();

  EXPECT_EQ(boxes_.Texts(BoxKind::kInformation), std::vector<std::string>{std::string(c.message)});
  EXPECT_EQ(ListNames(), Names({1, 2, 3}));
  EXPECT_EQ(RecordTexts(*form.production_list->At(2)), "Name3|Group3|D3|S3|Comment3");
  EXPECT_EQ(Row(2), "2|Name3|Group3|D3|S3|Comment3");
  EXPECT_EQ(form.list_changed, 0);
  EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(EditTexts(), "New|New group|N1|1.44|new comment");

  SwitchFiltersOff();
  form.discat->SetCurrentRow(2);
  PressOk();

  EXPECT_EQ(Row(2), "2|New|New group|N1|1.44|new comment");
  EXPECT_EQ(form.list_changed, 1);
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OkAfterFilterOnTest,
    ::testing::Values(
        FilterAfterOpenCase{"Edit", &Tmainform::Loadlist1Click,
                            "You cannot edit this line, when the FILTERs are enabled !!!"},
        FilterAfterOpenCase{"Insert", &Tmainform::Insertline1Click,
                            "You cannot insert any new line, when the FILTERs are enabled !!!"}),
    [](const auto& param_info) { return param_info.param.name; });

// The refused OK keeps insert mode and the typed texts. With the filters off and row 3 selected,
// the second OK inserts New above Name3, giving four lines numbered 1 to 4.
TEST_F(EditBarTest, OkAfterFilterOnThenOffAgainInsertsAtTheSelectedRow) {
  Tmainform& form = OpenWith(NumberedLines(3));
  InsertLine();
  SetEdits(kNewLine);
  SwitchFilterOn();
  PressOk();
  SwitchFiltersOff();
  form.discat->SetCurrentRow(3);

  PressOk();

  EXPECT_EQ(ShownNames(), Names({1, 2, 0, 3}));
  EXPECT_EQ(ListNames(), Names({1, 2, 0, 3}));
  EXPECT_EQ(RowNumbers(), Expected(4));
}

// Each shortcut runs its command while a field of the bar has the focus, instead of the
// field's own binding for that key.
struct ShortcutCase {
  const char* name;
  Qt::Key key;
  std::function<void(Tmainform&)> check;
};

class ShortcutInFieldTest : public EditBarTest,
                            public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutInFieldTest, RunsTheCommandNotTheFieldsBinding) {
  const ShortcutCase& c = GetParam();
  Tmainform& form = OpenWith(NumberedLines(3));
  form.discat->SetCurrentRow(2);
  InsertLine();
  form.edit_bar.Edit2->SetText("typed");
  QLineEdit* field = EditWidget(*form.edit_bar.Edit2);
  field->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(field->hasFocus());
  // The cursor goes to the start, so that a field binding acting at the cursor would leave a trace
  // in "typed".
  field->setCursorPosition(0);

  QTest::keyClick(field, c.key, Qt::ControlModifier);

  c.check(form);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutInFieldTest,
    ::testing::Values(
        ShortcutCase{"CtrlE", Qt::Key_E,
                     [](Tmainform& form) { EXPECT_EQ(form.edit_bar.Edit2->Text(), "Group2"); }},
        ShortcutCase{"CtrlI", Qt::Key_I,
                     [](Tmainform& form) { EXPECT_EQ(form.edit_bar.Edit2->Text(), ""); }},
        ShortcutCase{"CtrlD", Qt::Key_D,
                     [](Tmainform& form) {
                       EXPECT_EQ(form.production_list->Count(), 2);
                       EXPECT_EQ(form.discat->Cell(1, 2), "Name3");
                       EXPECT_EQ(form.edit_bar.Edit2->Text(), "typed");
                       EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
                     }}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(EditBarTest, ShortcutsWithAFilterOnShowTheirRefusals) {
  Tmainform& form = OpenWith(NumberedLines(3));
  SwitchFilterOn();
  QWidget* grid = ViewOf(*form.discat);
  grid->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();

  for (const Qt::Key key : {Qt::Key_E, Qt::Key_I, Qt::Key_D}) {
    QTest::keyClick(grid, key, Qt::ControlModifier);
  }

  EXPECT_EQ(
      boxes_.Texts(BoxKind::kInformation),
      (std::vector<std::string>{"You cannot edit this line, when the FILTERs are enabled !!!",
                                "You cannot insert any new line, when the FILTERs are enabled !!!",
                                "You cannot delete thie line, when the FILTERs are enabled !!!"}));
}

}  // namespace
}  // namespace discat::testing
