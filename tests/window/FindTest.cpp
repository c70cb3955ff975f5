// The find bar: searching chosen columns, stepping from match to match, the Enter rule and F3,
// and a search that goes on after the grid was rebuilt under a filter.
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// "future" lies in different columns of different lines; line 4 holds it in all three, and
// lines 4 and 5 both match the comment.
const std::vector<Line> kLines = {
    {"Second Reality", "Future Crew", "D1", "1440", "party winner"},
    {"Crystal Dream", "Triton", "D2", "720", "future classic"},
    {"FUTURE SHOCK", "Dreams", "D3", "360", ""},
    {"Future Land", "Future Crew", "D4", "880", "future"},
    {"Verses", "EMF", "D5", "720", "future crew demo"},
};

// Which of the three find check boxes, demo name, group and comment, a search ticks; a
// default-constructed value {} ticks none.
struct Columns {
  bool demo_name = false;
  bool group = false;
  bool comment = false;
};

constexpr Columns kDemoName{true, false, false};
constexpr Columns kAllColumns{true, true, true};

class FindTest : public WindowTest {
 protected:
  // All three boxes are set each time, so a box ticked by an earlier search in the same test does
  // not carry over.
  void SetSearch(const std::string& text, Columns columns) {
    form_->find_bar.txt_ed->SetText(text);
    form_->find_bar.ck_demo->SetChecked(columns.demo_name);
    form_->find_bar.ck_group->SetChecked(columns.group);
    form_->find_bar.ck_comment->SetChecked(columns.comment);
  }

  // Only information boxes are read; the refusal messages below arrive among them too.
  std::vector<std::string> Messages() const { return boxes_.Texts(BoxKind::kInformation); }

  // F3 is sent to the grid view, the widget that holds focus once the bar is closed.
  void PressF3() { PressKey(ViewOf(*form_->discat), Qt::Key_F3); }
  void PressEnterInSearchText() { PressKey(WidgetOf(*form_->find_bar.txt_ed), Qt::Key_Return); }

  // The grid rows selected by " Find text" and then by "Find next" until the search ends.
  std::vector<int> AllMatchRows() {
    // find_active stays 1 while a search goes on and drops to 0 on the step that ends it, so the
    // loop records the row each successful step selects and stops after "no more"; a first step
    // that finds nothing gives an empty vector.
    std::vector<int> rows;
    form_->find_bar.ToolButton1->Click();
    while (form_->find_bar.find_active == 1) {
      rows.push_back(form_->discat->SelectedRow());
      form_->find_bar.ToolButton4->Click();
    }
    return rows;
  }

  // The values a search leaves behind, compared as one so a failure prints them together;
  // find_index is the 1-based list position the search last reached and find_row the grid row of
  // the last shown line it reached, at a match the match's own position and row.
  struct SearchState {
    unsigned char find_active;
    int find_index;
    int find_row;
    bool find_next_enabled;
    bool operator==(const SearchState&) const = default;
  };
  // Find next's enabled state is read from ToolButton4 together with the three fields.
  SearchState State() const {
    return {form_->find_bar.find_active, form_->find_bar.find_index, form_->find_bar.find_row,
            form_->find_bar.ToolButton4->Enabled()};
  }
};

TEST_F(FindTest, BarStartsHiddenWithNothingTickedAndFindNextDisabled) {
  Tmainform& form = OpenWith(kLines);
  EXPECT_FALSE(form.find_bar.CoolBar1->Visible());
  EXPECT_FALSE(form.find_bar.ck_demo->Checked() || form.find_bar.ck_group->Checked() ||
               form.find_bar.ck_comment->Checked());
  EXPECT_EQ(form.find_bar.txt_ed->Text(), "");
  // ToolButton4 is Find next; it starts disabled until a search has run.
  EXPECT_FALSE(form.find_bar.ToolButton4->Enabled());
}

TEST_F(FindTest, CtrlFShowsTheFindBarAndHidesTheFilterBar) {
  Tmainform& form = OpenWith(kLines);
  form.filter_bar.CoolBar2->Show();
  // Ctrl+F is pressed with focus on the grid while the filter bar is open.
  QTest::keyClick(ViewOf(*form.discat), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(form.find_bar.CoolBar1->Visible());
  EXPECT_FALSE(form.filter_bar.CoolBar2->Visible());
}

TEST_F(FindTest, TabGoesThroughTheBoxesTheTextAndTheButtons) {
  Tmainform& form = OpenWith(kLines);
  form.Find1Click();
  // Find next is enabled by hand because a disabled button takes no focus and the Tab chain would
  // skip it.
  form.find_bar.ToolButton4->SetEnabled(true);
  const std::vector<toolkit::Control*> order = {
      form.find_bar.ck_demo.get(),     form.find_bar.ck_group.get(),
      form.find_bar.ck_comment.get(),  form.find_bar.txt_ed.get(),
      form.find_bar.ToolButton1.get(), form.find_bar.ToolButton2.get(),
      form.find_bar.ToolButton4.get()};
  form.find_bar.ck_demo->SetFocus();
  QApplication::processEvents();
  // Focus starts on the first box, so the loop counts Tab presses from 1 and checks each following
  // control in turn.
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(order[i]->HasFocus()) << "after " << i << " Tab presses";
  }
}

TEST_F(FindTest, SearchTextTakesAtMostSixtyTypedCharacters) {
  Tmainform& form = OpenWith(kLines);
  form.Find1Click();
  form.find_bar.txt_ed->SetFocus();
  QApplication::processEvents();
  // Seventy characters are typed and sixty are kept.
  QTest::keyClicks(WidgetOf(*form.find_bar.txt_ed), QString(70, QLatin1Char('x')));
  EXPECT_EQ(form.find_bar.txt_ed->Text(), std::string(60, 'x'));
}

struct MatchCase {
  const char* name;
  std::string text;
  Columns columns;
  std::vector<int> rows;
};

void PrintTo(const MatchCase& match, std::ostream* out) {
  *out << match.name;
}

class FindMatchTest : public FindTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(FindMatchTest, SelectsEachMatchInTurnThenSaysNoMore) {
  const MatchCase& match = GetParam();
  OpenWith(kLines);
  SetSearch(match.text, match.columns);

  EXPECT_EQ(AllMatchRows(), match.rows);

  // A search with no match at all ends with the "none" message, one with matches with the "no
  // more" message; exactly one box either way.
  const std::string expected = match.rows.empty() ? messages::NoneObjectsFound(match.text)
                                                  : messages::NoMoreObjectsFound(match.text);
  EXPECT_EQ(Messages(), std::vector<std::string>{expected});
  EXPECT_FALSE(form_->find_bar.ToolButton4->Enabled());
  // The step that ends the search leaves both values at 5, the last of the five lines, whether or
  // not any line matched.
  EXPECT_EQ(form_->find_bar.find_index, 5);
  EXPECT_EQ(form_->find_bar.find_row, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, FindMatchTest,
    ::testing::Values(
        // Lower case finds capitals inside a longer name, and not in the group.
        MatchCase{"NameOnly", "future", kDemoName, {3, 4}},
        MatchCase{"GroupOnly", "future", {false, true, false}, {1, 4}},
        MatchCase{"CommentOnlyNeighbours", "future", {false, false, true}, {2, 4, 5}},
        MatchCase{"NameAndGroup", "future", {true, true, false}, {1, 3, 4}},
        // Line 4 holds the text in three columns and is still one match.
        MatchCase{"AllColumns", "future", kAllColumns, {1, 2, 3, 4, 5}},
        // The trailing blank must follow the letters in the field.
        MatchCase{"TrailingBlank", "future ", {false, false, true}, {2, 5}},
        MatchCase{"InsideAWord", "REAM", kAllColumns, {2, 3}},
        MatchCase{"Nowhere", "amiga", kAllColumns, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FindTest, NotFoundMessagesQuoteTheTextAsTyped) {
  OpenWith(kLines);
  // No line holds " Amiga ", and the message keeps the blanks around it, so the text is not
  // trimmed.
  SetSearch(" Amiga ", kAllColumns);
  form_->find_bar.FindFirst();
  SetSearch("Verses", kDemoName);
  form_->find_bar.FindFirst();
  form_->find_bar.FindNext();
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"None objects found with substring : \" Amiga \" !",
                                      "No more objects found with substring : \"Verses\" !"}));
}

TEST_F(FindTest, EmptyOrHiddenCatalogueFindsNothing) {
  Tmainform& form = OpenWith({{"Verses", "EMF", "D5", "720", ""}});
  // The only line is marked hidden and the grid rebuilt, so the search has no shown line to look
  // at.
  form.production_list->At(0)->shown = 0;
  form.FillGrid();
  SetSearch("verses", kDemoName);
  form.find_bar.FindFirst();
  EXPECT_EQ(Messages(), std::vector<std::string>{messages::NoneObjectsFound("verses")});
  // The search ends at once: it reached list position 1 but no grid row, and Find next stays
  // disabled.
  EXPECT_EQ(State(), (SearchState{0, 1, 0, false}));
}

struct RefusalCase {
  const char* name;
  std::string text;
  Columns columns;
  std::string_view message;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
  *out << refusal.name;
}

class FindRefusalTest : public FindTest, public ::testing::WithParamInterface<RefusalCase> {};

// A successful search runs first so the state shows what a refused Find text keeps: index and row
// from that search survive, find_active drops to 0 and Find next is left enabled.
TEST_P(FindRefusalTest, FindTextRefusesAndEndsTheSearchButEnablesFindNext) {
  const RefusalCase& refusal = GetParam();
  OpenWith(kLines);
  SetSearch("future", kAllColumns);
  form_->find_bar.FindFirst();
  SetSearch(refusal.text, refusal.columns);

  form_->find_bar.ToolButton1->Click();

  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(refusal.message)});
  EXPECT_EQ(State(), (SearchState{0, 1, 1, true}));
  // "Find next" is enabled but the search has ended: pressing it does nothing.
  form_->find_bar.ToolButton4->Click();
  // Find next sees find_active at 0 and raises no second box.
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_P(FindRefusalTest, FindNextRefusesAndKeepsTheSearch) {
  const RefusalCase& refusal = GetParam();
  OpenWith(kLines);
  SetSearch("future", kAllColumns);
  form_->find_bar.FindFirst();
  SetSearch(refusal.text, refusal.columns);

  // F3 is the Find next path; a refusal here keeps find_active at 1 and the selection on row 1.
  PressF3();

  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(refusal.message)});
  EXPECT_EQ(State(), (SearchState{1, 1, 1, true}));
  EXPECT_EQ(form_->discat->SelectedRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Input, FindRefusalTest,
    ::testing::Values(RefusalCase{"EmptyText", "", kAllColumns, messages::kEnterTextToFind},
                      RefusalCase{"NoColumn", "future", {}, messages::kNoColumnsSelected},
                      // The empty text is checked first.
                      RefusalCase{"Both", "", {}, messages::kEnterTextToFind}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FindTest, NewTextAndColumnsBetweenStepsApplyFromAfterTheLastMatch) {
  OpenWith(kLines);
  SetSearch("future", {false, true, false});
  form_->find_bar.FindFirst();
  ASSERT_EQ(form_->discat->SelectedRow(), 1);
  SetSearch("d", {false, false, true});
  form_->find_bar.FindNext();
  // Line 2's comment "future classic" holds no "d"; line 5's does.
  EXPECT_EQ(form_->discat->SelectedRow(), 5);
}

TEST_F(FindTest, F3BeforeAnySearchDoesNothing) {
  // The check runs once with the bar hidden and once shown, reopening the catalogue each time.
  for (const bool bar_visible : {false, true}) {
    OpenWith(kLines);
    SetSearch("future", kAllColumns);
    if (bar_visible) form_->Find1Click();
    // Row 2 is selected so the test shows F3 leaving it in place.
    form_->discat->SetCurrentRow(2);
    PressF3();
    EXPECT_TRUE(boxes_.shown.empty());
    // F3 before any Find text leaves every value at 0 and Find next disabled.
    EXPECT_EQ(State(), (SearchState{0, 0, 0, false}));
    EXPECT_EQ(form_->discat->SelectedRow(), 2);
  }
}

TEST_F(FindTest, F3AfterTheLastMatchAndItsMessageDoesNothing) {
  OpenWith(kLines);
  SetSearch("verses", kDemoName);
  form_->find_bar.ToolButton1->Click();
  ASSERT_EQ(form_->discat->SelectedRow(), 5);
  PressF3();
  EXPECT_EQ(Messages(), std::vector<std::string>{messages::NoMoreObjectsFound("verses")});
  EXPECT_FALSE(form_->find_bar.ToolButton4->Enabled());

  // A second F3 after the search has ended adds no box and keeps the selection.
  PressF3();

  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(form_->discat->SelectedRow(), 5);
}

TEST_F(FindTest, FindTextNeverClosesTheBar) {
  // For a match, no match and an empty text alike, clicking Find text keeps the bar open, unlike
  // Enter, which closes it after a search.
  for (const std::string text : {"future", "amiga", ""}) {
    OpenWith(kLines);
    form_->Find1Click();
    SetSearch(text, kAllColumns);
    form_->find_bar.ToolButton1->Click();
    EXPECT_TRUE(form_->find_bar.CoolBar1->Visible()) << text;
  }
}

TEST_F(FindTest, CloseKeepsTheSearchSoF3GoesOn) {
  Tmainform& form = OpenWith(kLines);
  form.Find1Click();
  SetSearch("future", kDemoName);
  form.find_bar.ToolButton1->Click();
  const SearchState before = State();

  // ToolButton2 is Close: it hides the bar and focuses the grid but keeps the text, the boxes and
  // the search state.
  form.find_bar.ToolButton2->Click();

  EXPECT_FALSE(form.find_bar.CoolBar1->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
  EXPECT_EQ(State(), before);
  EXPECT_EQ(form.find_bar.txt_ed->Text(), "future");
  EXPECT_TRUE(form.find_bar.ck_demo->Checked());
  PressF3();
  // The name matches are rows 3 and 4; Find text chose 3, so F3 goes on to 4.
  EXPECT_EQ(form.discat->SelectedRow(), 4);
}

TEST_F(FindTest, EnterWithAMatchSearchesClosesTheBarAndF3GoesOn) {
  Tmainform& form = OpenWith(kLines);
  QTest::keyClick(ViewOf(*form.discat), Qt::Key_F, Qt::ControlModifier);
  form.find_bar.ck_comment->SetChecked(true);
  form.find_bar.txt_ed->SetFocus();
  QApplication::processEvents();
  // "Future" typed with a capital still matches the lower-case comments.
  QTest::keyClicks(WidgetOf(*form.find_bar.txt_ed), "Future");

  PressEnterInSearchText();

  EXPECT_EQ(form.discat->SelectedRow(), 2);
  EXPECT_FALSE(form.find_bar.CoolBar1->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
  PressF3();
  EXPECT_EQ(form.discat->SelectedRow(), 4);
  PressF3();
  EXPECT_EQ(form.discat->SelectedRow(), 5);
  // Rows 2, 4 and 5 are all the comment matches, so three steps raise no box.
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(FindTest, EnterWorksWhereverTheFocusIsInTheWindow) {
  for (const char* where : {"check box", "grid"}) {
    Tmainform& form = OpenWith(kLines);
    form.Find1Click();
    SetSearch("verses", kDemoName);
    QWidget* target =
        std::string(where) == "grid" ? ViewOf(*form.discat) : WidgetOf(*form.find_bar.ck_group);
    // Return with the bar open runs Find text even when focus sits on the grid or a check box.
    PressKey(target, Qt::Key_Return);
    EXPECT_EQ(form.discat->SelectedRow(), 5) << where;
    EXPECT_FALSE(form.find_bar.CoolBar1->Visible()) << where;
    // Enter on a check box must not tick it.
    EXPECT_FALSE(form.find_bar.ck_group->Checked()) << where;
  }
}

TEST_F(FindTest, EnterInAFieldOfTheEditBarSearchesButOnItsButtonsPressesThem) {
  Tmainform& form = OpenWith(kLines);
  form.Find1Click();
  SetSearch("verses", kDemoName);
  form.Loadlist1Click();  // the edit bar opens beside the find bar, on line 1
  // Enter in the edit bar's field runs the search and closes only the find bar; list_changed at 0
  // shows the list itself was not changed.
  PressKey(WidgetOf(*form.edit_bar.Edit1), Qt::Key_Return);
  EXPECT_EQ(form.discat->SelectedRow(), 5);
  EXPECT_FALSE(form.find_bar.CoolBar1->Visible());
  EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(form.list_changed, 0);

  form.Find1Click();
  // Row 2 is selected so that a search run by mistake would show as a moved selection.
  form.discat->SetCurrentRow(2);
  PressKey(WidgetOf(*form.edit_bar.Button4), Qt::Key_Return);  // "Cancel"
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
  EXPECT_TRUE(form.find_bar.CoolBar1->Visible()) << "Enter on a button must not run the search";
  EXPECT_EQ(form.discat->SelectedRow(), 2);
}

TEST_F(FindTest, EnterWithAnEmptyTextKeepsTheBarOpen) {
  Tmainform& form = OpenWith(kLines);
  form.Find1Click();
  SetSearch("", kAllColumns);
  PressEnterInSearchText();
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(messages::kEnterTextToFind)});
  EXPECT_TRUE(form.find_bar.CoolBar1->Visible());
  // A refused Enter leaves Find next enabled, as a refused Find text does.
  EXPECT_TRUE(form.find_bar.ToolButton4->Enabled());
}

TEST_F(FindTest, EnterWithNoColumnKeepsTheBarOpen) {
  Tmainform& form = OpenWith(kLines);
  form.Find1Click();
  SetSearch("future", {});
  PressEnterInSearchText();
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(messages::kNoColumnsSelected)});
  EXPECT_TRUE(form.find_bar.CoolBar1->Visible());
}

TEST_F(FindTest, EnterWithNoMatchSaysSoThenClosesTheBar) {
  Tmainform& form = OpenWith(kLines);
  form.Find1Click();
  SetSearch("amiga", kAllColumns);
  PressEnterInSearchText();
  EXPECT_EQ(Messages(), std::vector<std::string>{messages::NoneObjectsFound("amiga")});
  // After the "none" box the bar closes, focus returns to the grid and Find next is disabled.
  EXPECT_FALSE(form.find_bar.CoolBar1->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
  EXPECT_FALSE(form.find_bar.ToolButton4->Enabled());
}

TEST_F(FindTest, EnterWhileTheBarIsHiddenDoesNotSearch) {
  Tmainform& form = OpenWith(kLines);
  SetSearch("future", kAllColumns);
  PressKey(ViewOf(*form.discat), Qt::Key_Return);
  // With the bar hidden Return neither searches nor raises a box, so every value stays at 0.
  EXPECT_EQ(State(), (SearchState{0, 0, 0, false}));
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(FindTest, FilteredMatchSelectsItsRowInTheFilteredGrid) {
  Tmainform& form = OpenWith(kLines);
  for (const int hidden : {0, 1, 2}) form.production_list->At(hidden)->shown = 0;
  form.filter_bar.filters_off = 0;
  form.FillGrid();
  SetSearch("future", kAllColumns);
  EXPECT_EQ(AllMatchRows(), (std::vector<int>{1, 2}));
  // find_row counts grid rows, so it ends at 2 although the last match is fifth in the list.
  EXPECT_EQ(form.find_bar.find_row, 2);
}

// Lines hidden by a filter, and an order that a sort or new filter settings bring while a
// search is in progress. "Find next" must select the row that shows the next matching line.
struct RebuildCase {
  const char* name;
  std::vector<Line> lines;
  // List indexes, 0-based as At takes them, whose shown flag is cleared before the first fill.
  std::vector<int> hidden;
  // Called between the first match and F3 to re-sort or re-filter the grid.
  void (*rebuild)(Tmainform& form);
  // Demo names expected at the selection after FindFirst and after F3.
  std::string first_match;
  std::string next_match;
};

void SortByDiskId(Tmainform& form) {
  // Ctrl+A on the grid; the cases expect it to order the lines by their third field.
  QTest::keyClick(ViewOf(*form.discat), Qt::Key_A, Qt::ControlModifier);
}

// New settings in the filter bar: only the lines whose demo name holds "match".
void HideTheOthers(Tmainform& form) {
  // New settings go in through ApplyFilter: the name box is ticked with the text "match".
  ApplyFilter(form, [](FilterBar& bar) {
    bar.fl_name->SetChecked(true);
    bar.fl_ed_name->SetText("match");
  });
}

void PrintTo(const RebuildCase& rebuild, std::ostream* out) {
  *out << rebuild.name;
}

class FindAfterRebuildTest : public FindTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(FindAfterRebuildTest, FindNextSelectsTheRowOfTheMatchingLine) {
  const RebuildCase& rebuild = GetParam();
  Tmainform& form = OpenWith(rebuild.lines);
  for (const int i : rebuild.hidden) form.production_list->At(i)->shown = 0;
  // filters_off is 1 when no line is hidden and 0 otherwise, to agree with the flags cleared just
  // above.
  form.filter_bar.filters_off = rebuild.hidden.empty() ? 1 : 0;
  form.FillGrid();
  SetSearch("match", kDemoName);
  form.find_bar.FindFirst();
  ASSERT_EQ(form.discat->Cell(1, form.discat->SelectedRow()), rebuild.first_match);

  rebuild.rebuild(form);
  PressF3();

  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(form.find_bar.find_active, 1);
  EXPECT_EQ(form.discat->Cell(1, form.discat->SelectedRow()), rebuild.next_match);
  // find_index - 1 turns the 1-based position into At's 0-based index, so the match is checked in
  // the list as well as on the grid.
  EXPECT_EQ(form.production_list->At(form.find_bar.find_index - 1)->demo_name.View(),
            rebuild.next_match);
}

// Traced for SortPutsHiddenLinesFirst: match A is list position 3 before the sort; afterwards the
// list runs hidden 1, hidden 2, match B, other 1, other 2, match A, so the expected next match is
// match A again at position 6, which with two lines hidden shows on grid row 4, the last. In
// SortWithoutFilter the sort gives match A, other 2, match B, other 1, and match B at position 3
// sits on row 3.
INSTANTIATE_TEST_SUITE_P(
    Rebuilds, FindAfterRebuildTest,
    ::testing::Values(
        // The sort moves the hidden lines to the top: counted on, the row would lie beyond
        // the grid's last row.
        RebuildCase{"SortPutsHiddenLinesFirst",
                    {{"other 1", "", "5", "", ""},
                     {"other 2", "", "6", "", ""},
                     {"match A", "", "7", "", ""},
                     {"hidden 1", "", "1", "", ""},
                     {"hidden 2", "", "2", "", ""},
                     {"match B", "", "3", "", ""}},
                    {3, 4},
                    SortByDiskId,
                    "match A",
                    "match A"},
        // The sort moves the hidden lines to the end: counted on, the row would show "other 2".
        RebuildCase{"SortPutsHiddenLinesLast",
                    {{"hidden 1", "", "8", "", ""},
                     {"hidden 2", "", "9", "", ""},
                     {"match A", "", "3", "", ""},
                     {"other 1", "", "1", "", ""},
                     {"match B", "", "5", "", ""},
                     {"other 2", "", "2", "", ""}},
                    {0, 1},
                    SortByDiskId,
                    "match A",
                    "match B"},
        // New filter settings hide the line between the two matches.
        RebuildCase{"FilterHidesLinesBetween",
                    {{"other 1", "", "", "", ""},
                     {"match A", "", "", "", ""},
                     {"other 2", "", "", "", ""},
                     {"match B", "", "", "", ""}},
                    {},
                    HideTheOthers,
                    "match A",
                    "match B"},
        // Without a filter the row stays the list position + 1.
        RebuildCase{"SortWithoutFilter",
                    {{"other 1", "", "4", "", ""},
                     {"match A", "", "1", "", ""},
                     {"other 2", "", "2", "", ""},
                     {"match B", "", "3", "", ""}},
                    {},
                    SortByDiskId,
                    "match A",
                    "match B"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace discat::testing
