// The "Sort by" commands through their shortcuts: the grid shows the new order, numbered from 1,
// and nothing else of the window's state changes.
#include <QTableView>
#include <ostream>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// Every order puts these four lines differently: groups "alpha" and "Alpha" are equal, so their
// names decide; disk IDs compare exactly, digits before capitals before small letters.
const std::vector<Line> kLines = {
    {"delta", "beta", "2", "10", "first line"},
    {"Alpha", "gamma", "10", "20", "second line"},
    {"charlie", "alpha", "B1", "30", "third line"},
    {"bravo", "Alpha", "a1", "40", "fourth line"},
};

// Where the Ctrl shortcut is pressed: on the grid, or in the find bar's text.
enum class Focus { kGrid, kSearchText };

// One shortcut case: the test's name, the key pressed with Ctrl, where it is pressed, and the
// names expected from top to bottom.
struct SortCase {
  const char* name;
  Qt::Key key;
  Focus focus;
  std::vector<std::string> names;
};

void PrintTo(const SortCase& sort, std::ostream* out) {
  *out << sort.name;
}

class SortShortcutTest : public WindowTest, public ::testing::WithParamInterface<SortCase> {
 protected:
  // Gives the focus to the grid or to the find bar's text, then presses Ctrl and the key there.
  void PressCtrlKey(Tmainform& form, Qt::Key key, Focus focus) {
    QWidget* target = ViewOf(*form.discat);
    if (focus == Focus::kSearchText) {
      // Opens the find bar so that its text can take the key. This checks that the window's
      // shortcuts still work when an edit has the focus.
      form.Find1Click();
      target = WidgetOf(*form.find_bar.txt_ed);
    }
    PressKey(target, key, Qt::ControlModifier);
  }
};

TEST_P(SortShortcutTest, ShowsTheNewOrderNumberedFromOne) {
  const SortCase& sort = GetParam();
  Tmainform& form = OpenWith(kLines);
  // Row 3 is chosen so the test can show that the selection returns to row 1.
  form.discat->SetCurrentRow(3);

  PressCtrlKey(form, sort.key, sort.focus);

  EXPECT_EQ(ShownNames(), sort.names);
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(form.discat->Cell(0, row), std::to_string(row));
  EXPECT_EQ(form.discat->RowCount(), 5);
  EXPECT_EQ(form.discat->SelectedRow(), 1);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 4");
  EXPECT_EQ(form.list_changed, 0);
  EXPECT_EQ(form.find_bar.txt_ed->Text(), "");
  EXPECT_TRUE(boxes_.shown.empty());
}

// The expected orders are traced from kLines. By name, case is ignored: Alpha, bravo, charlie,
// delta. By group, beta (delta) and gamma (Alpha) come after alpha/Alpha, and the tie between
// charlie and bravo goes to the names. By disk ID, "10" < "2" < "B1" < "a1".
INSTANTIATE_TEST_SUITE_P(
    Orders, SortShortcutTest,
    ::testing::Values(
        SortCase{"NameFromGrid", Qt::Key_Q, Focus::kGrid, {"Alpha", "bravo", "charlie", "delta"}},
        SortCase{"GroupFromGrid", Qt::Key_W, Focus::kGrid, {"bravo", "charlie", "delta", "Alpha"}},
        SortCase{"DiskIdFromGrid", Qt::Key_A, Focus::kGrid, {"Alpha", "delta", "charlie", "bravo"}},
        SortCase{"NameFromSearchText",
                 Qt::Key_Q,
                 Focus::kSearchText,
                 {"Alpha", "bravo", "charlie", "delta"}},
        SortCase{"GroupFromSearchText",
                 Qt::Key_W,
                 Focus::kSearchText,
                 {"bravo", "charlie", "delta", "Alpha"}},
        // Ctrl+A would select the edit's text if the edit kept the key for itself.
        SortCase{"DiskIdFromSearchText",
                 Qt::Key_A,
                 Focus::kSearchText,
                 {"Alpha", "delta", "charlie", "bravo"}}),
    [](const auto& test) { return std::string(test.param.name); });

using SortCommandTest = WindowTest;

// Every field of the record moves with its name, not the name alone.
TEST_F(SortCommandTest, RowShowsAllFieldsOfItsRecordAfterSorting) {
  Tmainform& form = OpenWith(kLines);
  form.DiskID1Click();
  EXPECT_EQ(Row(1), "1|Alpha|gamma|10|20|second line");
  EXPECT_EQ(Row(4), "4|bravo|Alpha|a1|40|fourth line");
}

TEST_F(SortCommandTest, HiddenLinesAreSortedButStayHidden) {
  Tmainform& form = OpenWith(kLines);
  // Hides delta and charlie. Setting filters_off to 0 and filling the grid leaves only Alpha and
  // bravo shown.
  form.production_list->At(0)->shown = 0;  // delta
  form.production_list->At(2)->shown = 0;  // charlie
  form.filter_bar.filters_off = 0;
  form.FillGrid();

  form.Name1Click();

  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha", "bravo"}));
  EXPECT_EQ(Row(2), "2|bravo|Alpha|a1|40|fourth line");
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 2");
  EXPECT_EQ(form.filter_bar.filters_off, 0);
  std::vector<std::string> list_order;
  for (int i = 0; i < form.production_list->Count(); ++i) {
    list_order.emplace_back(form.production_list->At(i)->demo_name.View());
  }
  // The hidden lines are sorted in the list as well, even though the grid leaves them out.
  EXPECT_EQ(list_order, (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));
}

TEST_F(SortCommandTest, SearchInProgressGoesOnFromTheSameListPosition) {
  Tmainform& form = OpenWith(kLines);
  // "line" appears in every comment, so every line matches once comments are searched.
  form.find_bar.txt_ed->SetText("line");
  form.find_bar.ck_comment->SetChecked(true);
  form.find_bar.FindFirst();
  ASSERT_EQ(form.find_bar.find_active, 1);

  form.Group1Click();

  EXPECT_EQ(form.find_bar.find_active, 1);
  EXPECT_EQ(form.find_bar.find_index, 1);
  EXPECT_EQ(form.find_bar.find_row, 1);
  EXPECT_TRUE(form.find_bar.ToolButton4->Enabled());
}

// Sorting alone leaves list_changed at 0, so closing asks no question and writes nothing.
TEST_F(SortCommandTest, ClosingAfterSortingOnlyAsksNothingAndKeepsTheFile) {
  WriteListFile(kLines);
  const std::string before = ReadListBytes();
  Open();
  form_->Name1Click();
  form_->Group1Click();
  form_->DiskID1Click();

  ASSERT_TRUE(Close());

  EXPECT_TRUE(boxes_.Texts(BoxKind::kConfirm).empty());
  EXPECT_EQ(ReadListBytes(), before);
}

TEST_F(SortCommandTest, EmptyCatalogueShowsOneBlankRow) {
  Tmainform& form = OpenWith({});
  form.Name1Click();
  // With no lines the grid keeps one blank data row beside its header row.
  EXPECT_EQ(form.discat->RowCount(), 2);
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
}

}  // namespace
}  // namespace discat::testing
