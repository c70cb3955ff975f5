// A sort that runs long can be stopped: after a second a box titled with the application title
// offers "Cancel"; while it is up the window's keys and menu commands do nothing; "Cancel", Esc
// or closing the box puts every line back where it was and fills the grid again, and a sort left
// alone ends in the quicksort's own order.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/SortOrders.h"
#include "toolkit/Application.h"
#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Demo names in organ-pipe order (up, then down again) that share their first 27 characters,
// more than the sort keeps beside the records: the sort's steps then take time that grows with
// the square of the count, minutes at 100,000 lines. Each line's size is its place in the file.
std::vector<Line> InvitationLines(int count) {
  std::vector<Line> lines;
  for (int n = 0; n < count; ++n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", std::min(n, count - n));
    lines.push_back({std::string("Demoscene Party Invitation ") + digits, "Organisers", "D1",
                     std::to_string(n), ""});
  }
  return lines;
}

constexpr int kLongSortLines = 100000;

// Every action of the pop-up menu, its sub-menu's included.
std::vector<QAction*> MenuActions(QMenu* menu) {
  std::vector<QAction*> actions;
  for (QAction* action : menu->actions()) {
    if (action->menu() != nullptr) {
      for (QAction* inner : MenuActions(action->menu())) actions.push_back(inner);
    } else if (!action->isSeparator()) {
      actions.push_back(action);
    }
  }
  return actions;
}

std::optional<Qt::CursorShape> PointerShape() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  if (cursor == nullptr) return std::nullopt;
  return cursor->shape();
}

class SortCancelTest : public WindowTest {
 protected:
  void SetUp() override { toolkit::SetApplicationTitle(messages::kApplicationTitle); }

  toolkit::ProgressBox& Progress() { return form_->Window().Progress(); }
  const std::vector<ProductionRecord*>& Entries() const {
    return form_->production_list->Entries();
  }
};

struct CancelCase {
  const char* name;
  std::function<void(QMessageBox&)> cancel;
};

void PrintTo(const CancelCase& c, std::ostream* out) {
  *out << c.name;
}

class CancelTest : public SortCancelTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, PutsEveryLineBackAndFillsTheGridAgain) {
  Tmainform& form = OpenWith(InvitationLines(kLongSortLines));
  form.discat->SetCurrentRow(50);
  const std::vector<ProductionRecord*> before = Entries();
  const std::string first_row = Row(1);
  Clock::time_point shown;
  Clock::time_point pressed;
  Clock::time_point sort_ended;
  std::string title;
  std::string text;
  QStringList buttons;
  bool modal = false;
  std::optional<Qt::CursorShape> pointer_with_box;
  OnBoxShown(Progress(), [&](QMessageBox& box) {
    shown = Clock::now();
    title = box.windowTitle().toStdString();
    text = box.text().toStdString();
    for (QAbstractButton* button : box.buttons()) buttons << button->text();
    modal = QApplication::activeModalWidget() == &box;
    pointer_with_box = PointerShape();
    pressed = Clock::now();
    GetParam().cancel(box);
  });
  // The fill's first text tells that the sort has returned.
  form.StatusBar1->OnTextSet([&](std::string_view status) {
    if (status == messages::kGridFilling && sort_ended == Clock::time_point()) {
      sort_ended = Clock::now();
    }
  });

  const Clock::time_point started = Clock::now();
  PressKey(ViewOf(*form.discat), Qt::Key_Q, Qt::ControlModifier);

  ASSERT_NE(shown, Clock::time_point()) << "no box appeared";
  EXPECT_GE(shown - started, milliseconds(1000));
  EXPECT_LT(shown - started, milliseconds(20000));  // about a second, on a busy machine too
  EXPECT_EQ(title, "Discat v1.00");
  EXPECT_EQ(text, "Sorting...");
  EXPECT_EQ(buttons, QStringList{"Cancel"});
  EXPECT_TRUE(modal);
  EXPECT_EQ(pointer_with_box, Qt::BusyCursor);
  // The stop itself is bounded by comparisons (the catalogue's tests); this only catches a
  // stop that waits for the sort's end, minutes away.
  ASSERT_NE(sort_ended, Clock::time_point());
  EXPECT_LT(sort_ended - pressed, milliseconds(2000));

  EXPECT_TRUE(Entries() == before) << "the lines are not back where they were";
  EXPECT_EQ(Row(1), first_row);
  EXPECT_EQ(form.discat->RowCount(), kLongSortLines + 1);
  EXPECT_EQ(form.discat->SelectedRow(), 1);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 100000");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(PointerShape(), std::nullopt);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(form.list_changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelTest,
    ::testing::Values(CancelCase{"Esc",
                                 [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
                      CancelCase{"CancelButton",
                                 [](QMessageBox& box) {
                                   QTest::mouseClick(box.buttons().front(), Qt::LeftButton);
                                 }},
                      CancelCase{"ClosingTheBox", [](QMessageBox& box) { box.close(); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SortCancelTest, TheWindowsKeysAndMenuCommandsDoNothingWhileTheBoxIsUp) {
  Tmainform& form = OpenWith(InvitationLines(kLongSortLines));
  const std::vector<ProductionRecord*> before = Entries();
  Progress().SetDelay(milliseconds(0));
  bool bars_opened = false;
  bool menu_opened = false;
  int count_with_box = 0;
  int selected_with_box = 0;
  OnBoxShown(Progress(), [&](QMessageBox& box) {
    QWidget* grid = ViewOf(*form.discat);
    // Straight to the grid, past the box's modality: the find, filter and edit bars, a second
    // sort, a deletion and an insertion, and the grid's own End key.
    for (const Qt::Key key : {Qt::Key_F, Qt::Key_S, Qt::Key_E, Qt::Key_W, Qt::Key_D, Qt::Key_I}) {
      QTest::keyClick(grid, key, Qt::ControlModifier);
    }
    QTest::keyClick(grid, Qt::Key_End);
    // Through the window system, as the user's keyboard would.
    QTest::keyClick(WindowOf(form.Window()).windowHandle(), Qt::Key_F, Qt::ControlModifier);
    // Every item of the pop-up menu, and the right mouse button.
    for (QAction* action : MenuActions(MenuOf(form.Window().Popup()))) action->trigger();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                            grid->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(grid, &click);
    QApplication::processEvents();
    bars_opened = form.find_bar.CoolBar1->Visible() || form.filter_bar.CoolBar2->Visible() ||
                  form.edit_bar.CoolBar3->Visible();
    menu_opened = MenuOf(form.Window().Popup())->isVisible();
    count_with_box = form.production_list->Count();
    selected_with_box = form.discat->SelectedRow();
    QTest::keyClick(&box, Qt::Key_Escape);
  });

  PressKey(ViewOf(*form.discat), Qt::Key_Q, Qt::ControlModifier);

  EXPECT_FALSE(bars_opened);
  EXPECT_FALSE(menu_opened);
  EXPECT_EQ(count_with_box, kLongSortLines);
  EXPECT_EQ(selected_with_box, 1);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_TRUE(Entries() == before);
  EXPECT_FALSE(form.find_bar.CoolBar1->Visible() || form.filter_bar.CoolBar2->Visible() ||
               form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(form.list_changed, 0);
  // Afterwards the keys work again.
  PressKey(ViewOf(*form.discat), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(form.find_bar.CoolBar1->Visible());
}

// The sort in the window gives the order of the plain sort on the same lines, equal names (each
// name but the first and the middle one comes twice) in the quicksort's order too.
TEST_F(SortCancelTest, ASortLeftAloneEndsInTheQuicksortsOrderAndTheBoxGoes) {
  const std::vector<Line> lines = InvitationLines(2000);
  ProductionList expected;
  for (const Line& line : lines) {
    ProductionRecord* record = expected.NewRecord();
    *record = MakeRecord(line);
    expected.Add(record);
  }
  SortList(expected, CompareByName);
  Tmainform& form = OpenWith(lines);
  Progress().SetDelay(milliseconds(0));
  bool shown = false;
  OnBoxShown(Progress(), [&](QMessageBox&) { shown = true; });

  PressKey(ViewOf(*form.discat), Qt::Key_Q, Qt::ControlModifier);

  EXPECT_TRUE(shown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(form.discat->RowCount(), 2001);
  for (int row = 1; row <= 2000; ++row) {
    ASSERT_EQ(form.discat->Cell(4, row), expected.At(row - 1)->size.View()) << "row " << row;
  }
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 2000");
}

// A command shows the wait cursor while it runs, a quick sort no box.
TEST_F(SortCancelTest, AQuickSortShowsTheWaitCursorAndNoBox) {
  Tmainform& form = OpenWith(SampleLines(50));
  bool shown = false;
  OnBoxShown(Progress(), [&](QMessageBox&) { shown = true; });
  std::optional<Qt::CursorShape> pointer_while_filling;
  form.StatusBar1->OnTextSet([&](std::string_view) { pointer_while_filling = PointerShape(); });
  PressKey(ViewOf(*form.discat), Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(shown);
  EXPECT_EQ(Row(1), "1|Demo 1|Group 1|D1|1K|comment 1");
  EXPECT_EQ(pointer_while_filling, Qt::WaitCursor);
  EXPECT_EQ(PointerShape(), std::nullopt);
}

}  // namespace
}  // namespace discat::testing
