// What the user's hands do to the grid's selection: only clicks and the arrow and paging keys
// select a row. Typed letters, digits and Space do not search the rows, Ctrl with a click on the
// selected row leaves it selected, and a right click selects the row under the pointer. In every
// case exactly one row shows as selected, and "Delete line" deletes the line of that row.
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// Clicks the cell of the grid's data row row in column, with the button and modifiers given.
void ClickCell(QTableView* view, int row, int column, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QRect cell = view->visualRect(view->model()->index(row - 1, column));
  QTest::mouseClick(view->viewport(), button, modifiers, cell.center());
}

struct GridInputCase {
  const char* name;
  // The column of row 5 that the user clicks first: typed characters would search that column.
  int clicked_column;
  std::function<void(QTableView*)> input;
  // The row shown selected afterwards, whose line Ctrl+D deletes.
  int selected_row;
};

void PrintTo(const GridInputCase& input, std::ostream* out) {
  *out << input.name;
}

void TypeText(QTableView* view, const char* text) {
  QTest::keyClicks(view, text);
}

const GridInputCase kGridInputCases[] = {
    // "Demo 6" is the next demo name that starts with "d".
    {"a letter", 1, [](QTableView* view) { TypeText(view, "d"); }, 5},
    {"letters", 1, [](QTableView* view) { TypeText(view, "demo 1"); }, 5},
    // Row 10 is the next row whose number starts with "1".
    {"digits", 0, [](QTableView* view) { TypeText(view, "17"); }, 5},
    {"Space", 1, [](QTableView* view) { QTest::keyClick(view, Qt::Key_Space); }, 5},
    {"Ctrl+Space", 1,
     [](QTableView* view) { QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier); }, 5},
    {"Ctrl+click on the selected row", 1,
     [](QTableView* view) { ClickCell(view, 5, 1, Qt::LeftButton, Qt::ControlModifier); }, 5},
    {"Ctrl+click twice on the selected row", 2,
     [](QTableView* view) {
       ClickCell(view, 5, 2, Qt::LeftButton, Qt::ControlModifier);
       ClickCell(view, 5, 2, Qt::LeftButton, Qt::ControlModifier);
     },
     5},
    {"Ctrl+click on another row", 1,
     [](QTableView* view) { ClickCell(view, 7, 1, Qt::LeftButton, Qt::ControlModifier); }, 7},
    {"a right click on another row", 1,
     [](QTableView* view) { ClickCell(view, 8, 3, Qt::RightButton); }, 8},
    {"the down arrow", 1, [](QTableView* view) { QTest::keyClick(view, Qt::Key_Down); }, 6},
    {"Ctrl with the down arrow", 1,
     [](QTableView* view) { QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier); }, 6},
};

class GridInputTest : public WindowTest, public ::testing::WithParamInterface<GridInputCase> {
 protected:
  // The data rows that the view shows as selected.
  std::vector<int> RowsShownSelected() const {
    std::vector<int> rows;
    for (const QModelIndex& index : ViewOf(*form_->discat)->selectionModel()->selectedRows()) {
      rows.push_back(index.row() + 1);
    }
    return rows;
  }

  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    for (const ProductionRecord* record : form_->production_list->Entries()) {
      names.emplace_back(record->demo_name.View());
    }
    return names;
  }
};

TEST_P(GridInputTest, OnlyClicksAndArrowsSelectAndCtrlDDeletesTheRowShownSelected) {
  const GridInputCase& input = GetParam();
  Tmainform& form = OpenWith(SampleLines(20));
  QTableView* view = ViewOf(*form.discat);
  ClickCell(view, 5, input.clicked_column, Qt::LeftButton);
  ASSERT_EQ(form.discat->SelectedRow(), 5);
  ASSERT_TRUE(view->hasFocus());

  input.input(view);
  EXPECT_EQ(RowsShownSelected(), std::vector<int>{input.selected_row});
  EXPECT_EQ(form.discat->SelectedRow(), input.selected_row);

  const std::string shown_name = form.discat->Cell(1, input.selected_row);
  PressKey(view, Qt::Key_D, Qt::ControlModifier);
  std::vector<std::string> before;
  for (const Line& line : SampleLines(20)) before.push_back(line.demo_name);
  before.erase(before.begin() + (input.selected_row - 1));
  EXPECT_EQ(ListNames(), before);
  EXPECT_EQ(shown_name, "Demo " + std::to_string(input.selected_row));
  EXPECT_EQ(RowsShownSelected(), std::vector<int>{input.selected_row});
}

INSTANTIATE_TEST_SUITE_P(Input, GridInputTest, ::testing::ValuesIn(kGridInputCases),
                         [](const ::testing::TestParamInfo<GridInputCase>& param_info) {
                           std::string name;
                           for (const char* c = param_info.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace discat::testing
