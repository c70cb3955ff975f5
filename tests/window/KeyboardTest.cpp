// The window without a mouse: Tab and Shift+Tab lead from the grid to the open bars' controls
// and back, the arrow keys move the grid's selection, and Shift+F10 opens the pop-up menu.
#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// The widgets that Tab visits from the focused one until the focus comes back to it (at most
// limit presses).
std::vector<QWidget*> TabRound(Qt::KeyboardModifiers modifiers = Qt::NoModifier, int limit = 80) {
  QWidget* start = QApplication::focusWidget();
  std::vector<QWidget*> visited;
  for (int i = 0; i < limit; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    if (QApplication::focusWidget() == start) break;
    visited.push_back(QApplication::focusWidget());
  }
  return visited;
}

bool Contains(const std::vector<QWidget*>& widgets, const toolkit::Control& control) {
  return std::find(widgets.begin(), widgets.end(), WidgetOf(control)) != widgets.end();
}

struct TabCase {
  const char* name;
  std::vector<Qt::Key> ctrl_keys;  // the shortcuts that open the bars
  std::vector<toolkit::Control* (*)(Tmainform&)> reached;
};

void PrintTo(const TabCase& tab, std::ostream* out) {
  *out << tab.name;
}

// The control that a bar of the window holds in the member control.
template <auto bar, auto control>
toolkit::Control* ControlOf(Tmainform& form) {
  return ((form.*bar).*control).get();
}

constexpr auto SearchText = ControlOf<&Tmainform::find_bar, &FindBar::txt_ed>;
constexpr auto DemoNameColumn = ControlOf<&Tmainform::find_bar, &FindBar::ck_demo>;
constexpr auto FindTextButton = ControlOf<&Tmainform::find_bar, &FindBar::ToolButton1>;
constexpr auto NameFilterBox = ControlOf<&Tmainform::filter_bar, &FilterBar::fl_name>;
constexpr auto NameFilterText = ControlOf<&Tmainform::filter_bar, &FilterBar::fl_ed_name>;
constexpr auto ProductionBox = ControlOf<&Tmainform::filter_bar, &FilterBar::c_pr>;
constexpr auto FilterOk = ControlOf<&Tmainform::filter_bar, &FilterBar::Button1>;
constexpr auto DemoNameField = ControlOf<&Tmainform::edit_bar, &EditBar::Edit1>;
constexpr auto CommentField = ControlOf<&Tmainform::edit_bar, &EditBar::Edit5>;
constexpr auto EditCancel = ControlOf<&Tmainform::edit_bar, &EditBar::Button4>;

class TabFromTheGridTest : public WindowTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabFromTheGridTest, ReachesTheOpenBarsControlsAndComesBack) {
  const TabCase& tab = GetParam();
  Tmainform& form = OpenWith(SampleLines(5));
  for (const Qt::Key key : tab.ctrl_keys) {
    PressKey(ViewOf(*form.discat), key, Qt::ControlModifier);
  }
  form.discat->SetCurrentRow(2);
  form.discat->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(ViewOf(*form.discat)->hasFocus());

  for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
    SCOPED_TRACE(modifiers == Qt::NoModifier ? "Tab" : "Shift+Tab");
    const std::vector<QWidget*> visited = TabRound(modifiers);
    for (const auto control : tab.reached) EXPECT_TRUE(Contains(visited, *control(form)));
    // The round ends on the grid, whose selection the Tab presses left alone.
    EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
    EXPECT_EQ(form.discat->SelectedRow(), 2);
  }
  // The first Tab leaves the grid for a control of a bar, and Shift+Tab comes back.
  QTest::keyClick(ViewOf(*form.discat), Qt::Key_Tab);
  EXPECT_FALSE(ViewOf(*form.discat)->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Bars, TabFromTheGridTest,
    ::testing::Values(
        // Ctrl+F leaves the focus on the grid; Tab alone reaches the search text.
        TabCase{"FindBar", {Qt::Key_F}, {DemoNameColumn, SearchText, FindTextButton}},
        TabCase{"FilterBar", {Qt::Key_S}, {NameFilterBox, NameFilterText, ProductionBox, FilterOk}},
        TabCase{"EditBar", {Qt::Key_E}, {DemoNameField, CommentField, EditCancel}},
        TabCase{
            "FindAndEditBars", {Qt::Key_F, Qt::Key_E}, {SearchText, DemoNameField, CommentField}}),
    [](const auto& test) { return std::string(test.param.name); });

using KeyboardTest = WindowTest;

TEST_F(KeyboardTest, WithNoBarOpenTabKeepsTheGridAndItsSelection) {
  Tmainform& form = OpenWith(SampleLines(5));
  form.discat->SetCurrentRow(3);
  PressKey(ViewOf(*form.discat), Qt::Key_Tab);
  EXPECT_TRUE(ViewOf(*form.discat)->hasFocus());
  EXPECT_EQ(form.discat->SelectedRow(), 3);
}

TEST_F(KeyboardTest, ArrowKeysMoveTheSelection) {
  Tmainform& form = OpenWith(SampleLines(5));
  PressKey(ViewOf(*form.discat), Qt::Key_Down);
  QTest::keyClick(ViewOf(*form.discat), Qt::Key_Down);
  EXPECT_EQ(form.discat->SelectedRow(), 3);
  QTest::keyClick(ViewOf(*form.discat), Qt::Key_Up);
  EXPECT_EQ(form.discat->SelectedRow(), 2);
  // Left and right stay on the row.
  QTest::keyClick(ViewOf(*form.discat), Qt::Key_Right);
  QTest::keyClick(ViewOf(*form.discat), Qt::Key_Left);
  EXPECT_EQ(form.discat->SelectedRow(), 2);
}

// Shift+F10 stands in for the Menu key on keyboards without one, on the grid and on every control
// without a menu of its own.
TEST_F(KeyboardTest, ShiftF10OpensThePopupMenu) {
  Tmainform& form = OpenWith(SampleLines(5));
  form.Find1Click();
  QMenu* menu = MenuOf(form.Window().Popup());
  for (QWidget* target :
       {static_cast<QWidget*>(ViewOf(*form.discat)), WidgetOf(*form.find_bar.ck_group)}) {
    SCOPED_TRACE(target->metaObject()->className());
    PressKey(target, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    WindowOf(form.Window()).activateWindow();
    QApplication::processEvents();
  }
  EXPECT_FALSE(form.find_bar.ck_group->Checked());
  EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
}  // namespace discat::testing
