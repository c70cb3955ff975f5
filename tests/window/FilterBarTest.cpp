// The filter bar on the real window: what "OK" shows and how it sets filters_off, "Cancel",
// settings that outlast the bar, the category panel and the language choice, the shortcuts that
// open and close the bar, and the search state that filtering leaves alone.
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

const std::vector<std::string> kAllNames = {"Frozen Kalsar", "Neon Tex", "Silent Mor", "Wild Ulnox",
                                            "Paper Dor"};

class FilterBarTest : public WindowTest {
 protected:
  Tmainform& OpenCatalogue() { return OpenWith(FiveLines()); }

  void PressOk() { form_->Button1->Click(); }

  std::vector<int> ShownFlags() const {
    std::vector<int> flags;
    for (const ProductionRecord* record : form_->production_list->Entries()) {
      flags.push_back(record->shown);
    }
    return flags;
  }
};

TEST_F(FilterBarTest, StartsHiddenWithNothingSet) {
  Tmainform& form = OpenCatalogue();
  EXPECT_FALSE(form.CoolBar2->Visible());
  EXPECT_FALSE(form.pan->Visible());
  for (const auto* box : {form.fl_name.get(), form.fl_group.get(), form.fl_comm.get(),
                          form.c_pr.get(), form.c_dem.get(), form.c_mag.get(), form.c_coll.get()}) {
    EXPECT_FALSE(box->Checked());
  }
  EXPECT_EQ(form.fl_ed_name->Text() + form.fl_ed_group->Text() + form.fl_ed_comm->Text(), "");
  EXPECT_EQ(form.lang->ItemIndex(), 0);
  EXPECT_FALSE(form.lang->Enabled());
  EXPECT_EQ(form.filters_off, 1);
}

TEST_F(FilterBarTest, OkWithEveryBoxUntickedShowsAllAndTurnsFiltersOff) {
  Tmainform& form = OpenCatalogue();
  form.fl_group->SetChecked(true);
  form.fl_ed_group->SetText("banal");
  PressOk();
  ASSERT_EQ(ShownNames(), (std::vector<std::string>{"Frozen Kalsar", "Wild Ulnox"}));
  ASSERT_EQ(form.filters_off, 0);

  form.Setfilters1Click();
  form.fl_group->SetChecked(false);
  PressOk();
  EXPECT_EQ(ShownNames(), kAllNames);
  EXPECT_EQ(ShownFlags(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(form.filters_off, 1);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 5");
}

TEST_F(FilterBarTest, ProductionWithNothingTickedShowsNone) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.c_pr->SetChecked(true);
  PressOk();
  EXPECT_EQ(form.discat->RowCount(), 2);
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
  EXPECT_EQ(ShownFlags(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(form.filters_off, 0);
}

// Only "Demo name", "Group", "Comment" and "Production" decide filters_off; the texts and the
// category boxes do not.
struct FilterStateCase {
  const char* what;
  std::unique_ptr<toolkit::CheckBox> Tmainform::*box;
  int filters_off;
  int rows_shown;
};

void PrintTo(const FilterStateCase& c, std::ostream* out) {
  *out << c.what;
}

class FilterStateTest : public FilterBarTest,
                        public ::testing::WithParamInterface<FilterStateCase> {};

TEST_P(FilterStateTest, FollowsTheFourBoxesOnly) {
  const FilterStateCase& c = GetParam();
  Tmainform& form = OpenCatalogue();
  (form.*c.box)->SetChecked(true);
  PressOk();
  EXPECT_EQ(form.filters_off, c.filters_off);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : " + std::to_string(c.rows_shown));
}

INSTANTIATE_TEST_SUITE_P(
    FilterBarTest, FilterStateTest,
    ::testing::Values(FilterStateCase{"demo name with empty text", &Tmainform::fl_name, 0, 5},
                      FilterStateCase{"group with empty text", &Tmainform::fl_group, 0, 5},
                      FilterStateCase{"comment with empty text", &Tmainform::fl_comm, 0, 5},
                      FilterStateCase{"production alone", &Tmainform::c_pr, 0, 0},
                      FilterStateCase{"demo without production", &Tmainform::c_dem, 1, 5},
                      FilterStateCase{"magazine without production", &Tmainform::c_mag, 1, 5},
                      FilterStateCase{"collection without production", &Tmainform::c_coll, 1, 5}));

TEST_F(FilterBarTest, OkNumbersTheShownLinesAndCountsThem) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.c_pr->SetChecked(true);
  form.c_dem->SetChecked(true);
  form.c_stuff->SetChecked(true);
  PressOk();
  EXPECT_EQ(form.discat->RowCount(), 4);
  EXPECT_EQ(Row(1), "1|Frozen Kalsar|Banal Crew|A1|100|Amiga demo");
  EXPECT_EQ(Row(2), "2|Silent Mor|Party Stuff|A3|300|");
  EXPECT_EQ(Row(3), "3|Wild Ulnox|Banal Crew|B1|400|demo collection");
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 3");
  EXPECT_EQ(ShownFlags(), (std::vector<int>{1, 0, 1, 1, 0}));
  EXPECT_EQ(form.discat->SelectedRow(), 1);
}

TEST_F(FilterBarTest, OkClosesTheBarAndFocusesTheGrid) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.fl_ed_name->SetFocus();
  QApplication::processEvents();
  PressOk();
  QApplication::processEvents();
  EXPECT_FALSE(form.CoolBar2->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
}

TEST_F(FilterBarTest, CancelChangesNothing) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.fl_group->SetChecked(true);
  form.fl_ed_group->SetText("banal");
  PressOk();
  const std::vector<std::string> names = ShownNames();
  const std::vector<int> flags = ShownFlags();

  form.Setfilters1Click();
  form.fl_group->SetChecked(false);
  form.c_pr->SetChecked(true);
  form.fl_ed_group->SetText("lunar");
  form.Button2->Click();
  QApplication::processEvents();
  EXPECT_FALSE(form.CoolBar2->Visible());
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
  EXPECT_EQ(ShownNames(), names);
  EXPECT_EQ(ShownFlags(), flags);
  EXPECT_EQ(form.filters_off, 0);
  // The settings stay as the user left them.
  EXPECT_FALSE(form.fl_group->Checked());
  EXPECT_TRUE(form.c_pr->Checked());
  EXPECT_EQ(form.fl_ed_group->Text(), "lunar");
}

TEST_F(FilterBarTest, SettingsSurviveTheHiddenBarAndTheHiddenCategoryPanel) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.c_pr->SetChecked(true);
  EXPECT_TRUE(form.pan->Visible());
  form.c_dem->SetChecked(true);
  form.c_coll->SetChecked(true);
  form.fl_name->SetChecked(true);
  form.fl_ed_name->SetText("wild");

  form.c_pr->SetChecked(false);
  EXPECT_FALSE(form.pan->Visible());
  EXPECT_TRUE(form.c_dem->Checked());
  EXPECT_TRUE(form.c_coll->Checked());
  form.Button2->Click();
  form.Setfilters1Click();
  EXPECT_FALSE(form.pan->Visible());
  EXPECT_EQ(form.fl_ed_name->Text(), "wild");

  form.c_pr->SetChecked(true);
  EXPECT_TRUE(form.pan->Visible());
  PressOk();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Wild Ulnox"}));
}

TEST_F(FilterBarTest, MagazineEnablesTheLanguageChoiceAndKeepsItsItem) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.c_pr->SetChecked(true);
  form.c_mag->SetChecked(true);
  EXPECT_TRUE(form.lang->Enabled());
  form.lang->SetItemIndex(1);
  form.c_mag->SetChecked(false);
  EXPECT_FALSE(form.lang->Enabled());
  EXPECT_EQ(form.lang->ItemIndex(), 1);

  // The English item makes the Polish magazine fail, Polish makes it pass.
  form.c_mag->SetChecked(true);
  PressOk();
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
  form.Setfilters1Click();
  form.lang->SetItemIndex(0);
  PressOk();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Paper Dor"}));
}

TEST_F(FilterBarTest, TypedTextsKeepTheirLimits) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  QApplication::processEvents();
  const QString long_text(90, QLatin1Char('x'));
  for (toolkit::LineEdit* edit : {form.fl_ed_name.get(), form.fl_ed_group.get()}) {
    edit->SetFocus();
    QApplication::processEvents();
    QTest::keyClicks(WidgetOf(*edit), long_text);
    EXPECT_EQ(edit->Text(), std::string(60, 'x'));
  }
  form.fl_ed_comm->SetFocus();
  QApplication::processEvents();
  QTest::keyClicks(WidgetOf(*form.fl_ed_comm), long_text);
  EXPECT_EQ(form.fl_ed_comm->Text(), std::string(90, 'x'));
}

// No comment holds more than 80 characters, so a longer comment text hides every line.
TEST_F(FilterBarTest, CommentTextLongerThanAnyCommentHidesAll) {
  Tmainform& form = OpenCatalogue();
  form.fl_comm->SetChecked(true);
  form.fl_ed_comm->SetText(std::string(81, 'a'));
  PressOk();
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
}

TEST_F(FilterBarTest, EnterInATextDoesNotPressOk) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.c_pr->SetChecked(true);
  PressKey(WidgetOf(*form.fl_ed_name), Qt::Key_Return);
  PressKey(WidgetOf(*form.fl_ed_name), Qt::Key_Enter);
  EXPECT_TRUE(form.CoolBar2->Visible());
  EXPECT_EQ(ShownNames(), kAllNames);
  EXPECT_EQ(ShownFlags(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(form.filters_off, 1);
}

TEST_F(FilterBarTest, CategoryPanelStandsAtTheRightEdgeOfTheBar) {
  Tmainform& form = OpenCatalogue();
  form.Setfilters1Click();
  form.c_pr->SetChecked(true);
  QApplication::processEvents();
  const QWidget* panel = WidgetOf(*form.Panel2);
  const QRect place = WidgetOf(*form.pan)->geometry();
  EXPECT_GE(panel->width(), 623);
  EXPECT_EQ(place.right(), panel->width() - 1);
  EXPECT_EQ(place.top(), 0);
  EXPECT_EQ(place.width(), 383);
  EXPECT_EQ(place.height(), panel->height());
}

TEST_F(FilterBarTest, CtrlSAndCtrlFExcludeEachOtherAndLeaveTheEditBar) {
  Tmainform& form = OpenCatalogue();
  QWidget* grid = ViewOf(*form.discat);
  PressKey(grid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(form.CoolBar1->Visible());

  PressKey(grid, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(form.CoolBar2->Visible());
  EXPECT_FALSE(form.CoolBar1->Visible());
  EXPECT_FALSE(form.CoolBar3->Visible());

  PressKey(WidgetOf(*form.fl_ed_name), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(form.CoolBar1->Visible());
  EXPECT_FALSE(form.CoolBar2->Visible());

  form.CoolBar3->Show();
  PressKey(grid, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(form.CoolBar2->Visible());
  EXPECT_TRUE(form.CoolBar3->Visible());
}

TEST_F(FilterBarTest, FilteringLeavesTheSearchStateAndMarksTheFoundRowForRecount) {
  Tmainform& form = OpenCatalogue();
  form.find_active = 1;
  form.find_index = 4;
  form.find_row = 3;
  form.c_pr->SetChecked(true);
  form.c_dem->SetChecked(true);
  PressOk();
  EXPECT_EQ(form.find_active, 1);
  EXPECT_EQ(form.find_index, 4);
  EXPECT_EQ(form.find_row, 3);
  EXPECT_TRUE(form.find_row_stale);
}

TEST_F(FilterBarTest, EmptyCatalogueFiltersToNothing) {
  Tmainform& form = OpenWith({});
  form.fl_name->SetChecked(true);
  form.fl_ed_name->SetText("x");
  PressOk();
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0");
  EXPECT_EQ(form.filters_off, 0);
  EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
}  // namespace discat::testing
