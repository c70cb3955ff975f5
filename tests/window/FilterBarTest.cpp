// The filter bar on the real window: what "OK" shows and whether line editing is then refused,
// "Cancel", settings that outlast the bar, the category panel and the language choice, the
// shortcuts that open and close the bar, and a search that goes on over the filtered rows.
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// The demo names of the five lines that FiveLines() gives, in the order the grid lists them while
// no line is hidden; tests compare ShownNames() against it after an OK that should hide nothing.
const std::vector<std::string> kAllNames = {"Frozen Kalsar", "Neon Tex", "Silent Mor", "Wild Ulnox",
                                            "Paper Dor"};

// Adds the helpers every test here uses over WindowTest: open the five-line catalogue, press OK,
// ask whether line editing is refused, and read each record's shown flag.
class FilterBarTest : public WindowTest {
 protected:
  Tmainform& OpenCatalogue() { return OpenWith(FiveLines()); }

  // Button1 is the bar's "OK"; clicking it applies the current settings whether or not the bar has
  // been opened, which the tests that never open the bar rely on.
  void PressOk() { form_->filter_bar.Button1->Click(); }

  // Whether "Edit line" refuses because a filter is on; when it does not, it opens the edit bar.
  bool LineEditingRefused() {
    // Counting boxes before the call keeps a box from an earlier step from being taken for a
    // refusal; only a new last box with the kCannotEdit text counts.
    const std::size_t before = boxes_.shown.size();
    // Loadlist1Click is the "Edit line" handler, so each probe that is not refused leaves the edit
    // bar open.
    Run(&Tmainform::Loadlist1Click);
    return boxes_.shown.size() > before && boxes_.shown.back().text == messages::kCannotEdit;
  }

  // Reads the shown field of every record in list order, hidden ones included, so a line the
  // filter hid appears here as 0 while ShownNames() leaves it out.
  std::vector<int> ShownFlags() const {
    std::vector<int> flags;
    for (const ProductionRecord* record : form_->production_list->Entries()) {
      flags.push_back(record->shown);
    }
    return flags;
  }
};

// Before any filter action the bar and its category panel are hidden and every box and text is
// empty.
TEST_F(FilterBarTest, StartsHiddenWithNothingSet) {
  Tmainform& form = OpenCatalogue();
  EXPECT_FALSE(form.filter_bar.CoolBar2->Visible());
  EXPECT_FALSE(form.filter_bar.pan->Visible());
  for (const auto* box :
       {form.filter_bar.fl_name.get(), form.filter_bar.fl_group.get(),
        form.filter_bar.fl_comm.get(), form.filter_bar.c_pr.get(), form.filter_bar.c_dem.get(),
        form.filter_bar.c_mag.get(), form.filter_bar.c_coll.get()}) {
    EXPECT_FALSE(box->Checked());
  }
  // Joining the three texts checks that all of them are empty in a single expectation.
  EXPECT_EQ(form.filter_bar.fl_ed_name->Text() + form.filter_bar.fl_ed_group->Text() +
                form.filter_bar.fl_ed_comm->Text(),
            "");
  EXPECT_EQ(form.filter_bar.lang->ItemIndex(), 0);
  // The language choice starts at item 0 and stays disabled while the magazine box is unticked.
  EXPECT_FALSE(form.filter_bar.lang->Enabled());
  // Nothing filters at start, so "Edit line" is allowed.
  EXPECT_FALSE(LineEditingRefused());
}

TEST_F(FilterBarTest, OkWithEveryBoxUntickedShowsAllAndTurnsFiltersOff) {
  Tmainform& form = OpenCatalogue();
  // Group "banal" keeps Frozen Kalsar and Wild Ulnox, both in "Banal Crew", so the group text
  // matches regardless of case.
  form.filter_bar.fl_group->SetChecked(true);
  form.filter_bar.fl_ed_group->SetText("banal");
  PressOk();
  ASSERT_EQ(ShownNames(), (std::vector<std::string>{"Frozen Kalsar", "Wild Ulnox"}));
  ASSERT_TRUE(LineEditingRefused());

  // The bar is reopened and the only ticked box cleared; with every box unticked OK marks all five
  // records shown and lifts the editing refusal.
  form.Setfilters1Click();
  form.filter_bar.fl_group->SetChecked(false);
  PressOk();
  EXPECT_EQ(ShownNames(), kAllNames);
  EXPECT_EQ(ShownFlags(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_FALSE(LineEditingRefused());
  // The status bar counts the shown lines, here all 5.
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 5");
}

TEST_F(FilterBarTest, ProductionWithNothingTickedShowsNone) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  // Production alone, with no category ticked under it, lets no line pass.
  form.filter_bar.c_pr->SetChecked(true);
  PressOk();
  // The grid keeps its header row plus one blank row instead of shrinking to the header; Row(1)
  // joins six empty cells with "|".
  EXPECT_EQ(form.discat->RowCount(), 2);
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
  EXPECT_EQ(ShownFlags(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_TRUE(LineEditingRefused());
}

// Only "Demo name", "Group", "Comment" and "Production" switch a filter on, which line editing
// then refuses; the texts and the category boxes do not.
struct FilterStateCase {
  const char* what;
  // Pointer to the FilterBar member that holds the check box a case ticks, so one test body ticks
  // a different box per case through form.filter_bar.*c.box.
  std::unique_ptr<toolkit::CheckBox> FilterBar::*box;
  bool editing_refused;
  // The expected "Total lines" count after OK: 5 where the box hides nothing, 0 for Production
  // with no category.
  int rows_shown;
};

// gtest calls this to print a case, so a failing case is reported by its label rather than by its
// raw bytes.
void PrintTo(const FilterStateCase& c, std::ostream* out) {
  *out << c.what;
}

class FilterStateTest : public FilterBarTest,
                        public ::testing::WithParamInterface<FilterStateCase> {};

// An empty name, group or comment text still matches every line, yet ticking its box counts as a
// filter; a category box ticked without Production neither filters nor refuses editing.
TEST_P(FilterStateTest, FollowsTheFourBoxesOnly) {
  const FilterStateCase& c = GetParam();
  Tmainform& form = OpenCatalogue();
  (form.filter_bar.*c.box)->SetChecked(true);
  PressOk();
  EXPECT_EQ(LineEditingRefused(), c.editing_refused);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : " + std::to_string(c.rows_shown));
}

INSTANTIATE_TEST_SUITE_P(
    FilterBarTest, FilterStateTest,
    ::testing::Values(FilterStateCase{"demo name with empty text", &FilterBar::fl_name, true, 5},
                      FilterStateCase{"group with empty text", &FilterBar::fl_group, true, 5},
                      FilterStateCase{"comment with empty text", &FilterBar::fl_comm, true, 5},
                      FilterStateCase{"production alone", &FilterBar::c_pr, true, 0},
                      FilterStateCase{"demo without production", &FilterBar::c_dem, false, 5},
                      FilterStateCase{"magazine without production", &FilterBar::c_mag, false, 5},
                      FilterStateCase{"collection without production", &FilterBar::c_coll, false,
                                      5}));

TEST_F(FilterBarTest, OkNumbersTheShownLinesAndCountsThem) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.filter_bar.c_pr->SetChecked(true);
  form.filter_bar.c_dem->SetChecked(true);
  form.filter_bar.c_stuff->SetChecked(true);
  PressOk();
  // Four rows: the header and the three shown lines.
  EXPECT_EQ(form.discat->RowCount(), 4);
  // The first cell numbers rows by their place in the grid, so Wild Ulnox, fourth in the list, is
  // numbered 3.
  EXPECT_EQ(Row(1), "1|Frozen Kalsar|Banal Crew|A1|100|Amiga demo");
  EXPECT_EQ(Row(2), "2|Silent Mor|Party Stuff|A3|300|");
  EXPECT_EQ(Row(3), "3|Wild Ulnox|Banal Crew|B1|400|demo collection");
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 3");
  // Neon Tex and Paper Dor, list positions 2 and 5, are hidden.
  EXPECT_EQ(ShownFlags(), (std::vector<int>{1, 0, 1, 1, 0}));
  // OK selects the first data row.
  EXPECT_EQ(form.discat->SelectedRow(), 1);
}

TEST_F(FilterBarTest, OkClosesTheBarAndFocusesTheGrid) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  // Focus is put in the name text first so the test shows OK moving it to the grid; processEvents
  // lets each focus change take effect before the next step.
  form.filter_bar.fl_ed_name->SetFocus();
  QApplication::processEvents();
  PressOk();
  QApplication::processEvents();
  EXPECT_FALSE(form.filter_bar.CoolBar2->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
}

TEST_F(FilterBarTest, CancelChangesNothing) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.filter_bar.fl_group->SetChecked(true);
  form.filter_bar.fl_ed_group->SetText("banal");
  // The first OK leaves the group filter on; names and flags are taken here to compare after
  // Cancel.
  PressOk();
  const std::vector<std::string> names = ShownNames();
  const std::vector<int> flags = ShownFlags();

  form.Setfilters1Click();
  form.filter_bar.fl_group->SetChecked(false);
  form.filter_bar.c_pr->SetChecked(true);
  form.filter_bar.fl_ed_group->SetText("lunar");
  // Button2 is "Cancel": it closes the bar and focuses the grid but applies none of the changed
  // settings.
  form.filter_bar.Button2->Click();
  QApplication::processEvents();
  EXPECT_FALSE(form.filter_bar.CoolBar2->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
  EXPECT_EQ(ShownNames(), names);
  EXPECT_EQ(ShownFlags(), flags);
  // The group filter from the first OK is still in force, so editing stays refused.
  EXPECT_TRUE(LineEditingRefused());
  // The settings stay as the user left them.
  EXPECT_FALSE(form.filter_bar.fl_group->Checked());
  EXPECT_TRUE(form.filter_bar.c_pr->Checked());
  EXPECT_EQ(form.filter_bar.fl_ed_group->Text(), "lunar");
}

TEST_F(FilterBarTest, SettingsSurviveTheHiddenBarAndTheHiddenCategoryPanel) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  // The category panel shows only while Production is ticked.
  form.filter_bar.c_pr->SetChecked(true);
  EXPECT_TRUE(form.filter_bar.pan->Visible());
  form.filter_bar.c_dem->SetChecked(true);
  form.filter_bar.c_coll->SetChecked(true);
  form.filter_bar.fl_name->SetChecked(true);
  form.filter_bar.fl_ed_name->SetText("wild");

  // Unticking Production hides the panel but leaves the category boxes ticked.
  form.filter_bar.c_pr->SetChecked(false);
  EXPECT_FALSE(form.filter_bar.pan->Visible());
  EXPECT_TRUE(form.filter_bar.c_dem->Checked());
  EXPECT_TRUE(form.filter_bar.c_coll->Checked());
  // After Cancel and reopening, the name text is kept and the panel stays hidden because
  // Production is still unticked.
  form.filter_bar.Button2->Click();
  form.Setfilters1Click();
  EXPECT_FALSE(form.filter_bar.pan->Visible());
  EXPECT_EQ(form.filter_bar.fl_ed_name->Text(), "wild");

  form.filter_bar.c_pr->SetChecked(true);
  EXPECT_TRUE(form.filter_bar.pan->Visible());
  // Name "wild" under Production, with Demo and Collection still ticked from before, leaves Wild
  // Ulnox alone.
  PressOk();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Wild Ulnox"}));
}

TEST_F(FilterBarTest, MagazineEnablesTheLanguageChoiceAndKeepsItsItem) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.filter_bar.c_pr->SetChecked(true);
  form.filter_bar.c_mag->SetChecked(true);
  // Ticking the magazine box enables the language choice.
  EXPECT_TRUE(form.filter_bar.lang->Enabled());
  form.filter_bar.lang->SetItemIndex(1);
  form.filter_bar.c_mag->SetChecked(false);
  EXPECT_FALSE(form.filter_bar.lang->Enabled());
  // Unticking disables it again without resetting the chosen item.
  EXPECT_EQ(form.filter_bar.lang->ItemIndex(), 1);

  // The English item makes the Polish magazine fail, Polish makes it pass.
  form.filter_bar.c_mag->SetChecked(true);
  PressOk();
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
  form.Setfilters1Click();
  form.filter_bar.lang->SetItemIndex(0);
  PressOk();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Paper Dor"}));
}

TEST_F(FilterBarTest, TypedTextsKeepTheirLimits) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  QApplication::processEvents();
  // Ninety characters are typed key by key so the edits' own length limit applies: name and group
  // stop at 60 while the comment text takes all 90; processEvents lets the focus settle before the
  // keys are sent.
  const QString long_text(90, QLatin1Char('x'));
  for (toolkit::LineEdit* edit :
       {form.filter_bar.fl_ed_name.get(), form.filter_bar.fl_ed_group.get()}) {
    edit->SetFocus();
    QApplication::processEvents();
    QTest::keyClicks(WidgetOf(*edit), long_text);
    EXPECT_EQ(edit->Text(), std::string(60, 'x'));
  }
  form.filter_bar.fl_ed_comm->SetFocus();
  QApplication::processEvents();
  QTest::keyClicks(WidgetOf(*form.filter_bar.fl_ed_comm), long_text);
  EXPECT_EQ(form.filter_bar.fl_ed_comm->Text(), std::string(90, 'x'));
}

// No comment holds more than 80 characters, so a longer comment text hides every line.
TEST_F(FilterBarTest, CommentTextLongerThanAnyCommentHidesAll) {
  Tmainform& form = OpenCatalogue();
  // Ticked and set without opening the bar; OK applies it all the same.
  form.filter_bar.fl_comm->SetChecked(true);
  form.filter_bar.fl_ed_comm->SetText(std::string(81, 'a'));
  PressOk();
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
}

TEST_F(FilterBarTest, EnterInATextDoesNotPressOk) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  // Production is ticked so that applying the settings would hide every line; the flags still
  // reading 1 afterwards show that neither key pressed OK.
  form.filter_bar.c_pr->SetChecked(true);
  // Both the main Return key and the keypad Enter key are tried.
  PressKey(WidgetOf(*form.filter_bar.fl_ed_name), Qt::Key_Return);
  PressKey(WidgetOf(*form.filter_bar.fl_ed_name), Qt::Key_Enter);
  EXPECT_TRUE(form.filter_bar.CoolBar2->Visible());
  EXPECT_EQ(ShownNames(), kAllNames);
  EXPECT_EQ(ShownFlags(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_FALSE(LineEditingRefused());
}

TEST_F(FilterBarTest, CategoryPanelStandsAtTheRightEdgeOfTheBar) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.filter_bar.c_pr->SetChecked(true);
  QApplication::processEvents();
  const QWidget* panel = WidgetOf(*form.filter_bar.Panel2);
  const QRect place = WidgetOf(*form.filter_bar.pan)->geometry();
  EXPECT_GE(panel->width(), 623);
  // QRect::right() is x + width - 1, so a right edge of panel->width() - 1 means pan reaches
  // exactly the last pixel column of Panel2.
  EXPECT_EQ(place.right(), panel->width() - 1);
  EXPECT_EQ(place.top(), 0);
  // pan keeps a width of 383 and spans the full height of Panel2 from its top.
  EXPECT_EQ(place.width(), 383);
  EXPECT_EQ(place.height(), panel->height());
}

TEST_F(FilterBarTest, CtrlSAndCtrlFExcludeEachOtherAndLeaveTheEditBar) {
  Tmainform& form = OpenCatalogue();
  QWidget* grid = ViewOf(*form.discat);
  // Ctrl+F on the grid opens the find bar first so the next step can show Ctrl+S closing it.
  PressKey(grid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(form.find_bar.CoolBar1->Visible());

  PressKey(grid, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(form.filter_bar.CoolBar2->Visible());
  EXPECT_FALSE(form.find_bar.CoolBar1->Visible());
  // Ctrl+S opens only the filter bar; the edit bar stays hidden.
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());

  // The shortcut works with focus inside the filter bar's text, and each bar closes the other.
  PressKey(WidgetOf(*form.filter_bar.fl_ed_name), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(form.find_bar.CoolBar1->Visible());
  EXPECT_FALSE(form.filter_bar.CoolBar2->Visible());

  // With the edit bar shown, Ctrl+S leaves it open beside the filter bar.
  form.edit_bar.CoolBar3->Show();
  PressKey(grid, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(form.filter_bar.CoolBar2->Visible());
  EXPECT_TRUE(form.edit_bar.CoolBar3->Visible());
}

// Every demo name holds an "o". The search stands on "Neon Tex", row 2, when the filter hides it
// and "Silent Mor": "Find next" goes on from there and selects "Wild Ulnox" on the row that shows
// it now, and the search ends after it.
TEST_F(FilterBarTest, FilteringKeepsTheSearchGoingOnTheRowsItShows) {
  Tmainform& form = OpenCatalogue();
  // Find text selects row 1, Frozen Kalsar, and Find next moves to row 2, Neon Tex.
  form.find_bar.ck_demo->SetChecked(true);
  form.find_bar.txt_ed->SetText("o");
  form.find_bar.ToolButton1->Click();
  form.find_bar.ToolButton4->Click();
  ASSERT_EQ(form.discat->SelectedRow(), 2);

  Run(&Tmainform::Setfilters1Click);
  form.filter_bar.c_pr->SetChecked(true);
  form.filter_bar.c_dem->SetChecked(true);
  PressOk();
  ASSERT_EQ(ShownNames(), (std::vector<std::string>{"Frozen Kalsar", "Wild Ulnox"}));

  Run(&Tmainform::Searchagain1Click);
  EXPECT_TRUE(boxes_.shown.empty());
  // Wild Ulnox, fourth in the list, sits on row 2 of the filtered grid, and no box is raised.
  EXPECT_EQ(form.discat->SelectedRow(), 2);
  EXPECT_EQ(form.discat->Cell(1, form.discat->SelectedRow()), "Wild Ulnox");

  // Paper Dor also holds an "o" but is hidden, so this step finds nothing more and the selection
  // stays on row 2.
  Run(&Tmainform::Searchagain1Click);
  EXPECT_EQ(boxes_.Texts(BoxKind::kInformation),
            (std::vector<std::string>{messages::NoMoreObjectsFound("o")}));
  EXPECT_EQ(form.discat->SelectedRow(), 2);
}

TEST_F(FilterBarTest, EmptyCatalogueFiltersToNothing) {
  // OpenWith({}) opens a catalogue with no lines.
  Tmainform& form = OpenWith({});
  form.filter_bar.fl_name->SetChecked(true);
  form.filter_bar.fl_ed_name->SetText("x");
  PressOk();
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
  // Filtering an empty catalogue raises no box.
  EXPECT_TRUE(boxes_.shown.empty());
  // The name filter counts as on even though no line exists, so editing is refused.
  EXPECT_TRUE(LineEditingRefused());
}

}  // namespace
}  // namespace discat::testing
