// The grid shows the catalogue without a copy of its texts, and tells its view of every change.
// QAbstractItemModelTester checks every notification against the model's rules while the
// window's own commands change the grid: the fill, sorts, filters, inserting and deleting lines
// down to the blank row of an empty catalogue and back. Random runs of those commands compare
// every cell of the view with a plain table kept by the rules of the grid alone.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// Collects what the model tester reports while it lives.
class ModelTesterWarnings {
 public:
  ModelTesterWarnings() : previous_(qInstallMessageHandler(&Collect)) { Messages().clear(); }
  ~ModelTesterWarnings() { qInstallMessageHandler(previous_); }
  ModelTesterWarnings(const ModelTesterWarnings&) = delete;
  ModelTesterWarnings& operator=(const ModelTesterWarnings&) = delete;

  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }

 private:
  static void Collect(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category != nullptr && std::string(context.category) == "qt.modeltest") {
      Messages().push_back(message.toStdString());
    }
  }

  QtMessageHandler previous_;
};

class GridModelTest : public WindowTest {
 protected:
  QAbstractItemModel* Model() const { return ViewOf(*form_->discat)->model(); }

  // After each command the view's rows are the grid's data rows.
  void ExpectViewMatchesGrid(const char* after) {
    QApplication::processEvents();
    SCOPED_TRACE(after);
    EXPECT_EQ(ModelTesterWarnings::Messages(), std::vector<std::string>{});
    ASSERT_EQ(Model()->rowCount(), form_->discat->RowCount() - 1);
    for (int row = 1; row < form_->discat->RowCount(); ++row) {
      for (int column = 0; column < 6; ++column) {
        ASSERT_EQ(Model()->index(row - 1, column).data().toString().toStdString(),
                  form_->discat->Cell(column, row))
            << row << ", " << column;
      }
    }
  }

  void Key(Qt::Key key) { PressKey(ViewOf(*form_->discat), key, Qt::ControlModifier); }
  void InsertAtRow(int row, const Line& line) {
    form_->discat->SetCurrentRow(row);
    Key(Qt::Key_I);
    SetEdits(line);
    form_->edit_bar.Button3->Click();
  }
  void DeleteRow(int row) {
    form_->discat->SetCurrentRow(row);
    Key(Qt::Key_D);
  }
};

TEST_F(GridModelTest, EveryCommandKeepsTheModelConsistent) {
  WriteListBytes("");
  Tmainform& form = Open();
  ModelTesterWarnings warnings;
  QAbstractItemModelTester tester(Model(), QAbstractItemModelTester::FailureReportingMode::Warning);

  WriteListFile(FiveLines());
  form.Guard().Run([&form] {
    form.LoadList();
    form.FillGrid();
  });
  ExpectViewMatchesGrid("the fill");
  Key(Qt::Key_Q);
  ExpectViewMatchesGrid("sorting by name");
  Key(Qt::Key_A);
  ExpectViewMatchesGrid("sorting by disk ID");
  InsertAtRow(3, {"New", "New group", "N1", "1", "new comment"});
  ExpectViewMatchesGrid("inserting in the middle");
  InsertAtRow(6, {"Newer", "", "", "", ""});
  ExpectViewMatchesGrid("inserting above the last line");
  DeleteRow(1);
  ExpectViewMatchesGrid("deleting the first line");
  DeleteRow(form.discat->RowCount() - 1);
  ExpectViewMatchesGrid("deleting the last line");
  ApplyFilter(form, [](FilterBar& bar) {
    bar.fl_group->SetChecked(true);
    bar.fl_ed_group->SetText("a");  // "New group" and the empty group have none
  });
  ExpectViewMatchesGrid("a filter that hides lines");
  ASSERT_EQ(form.discat->RowCount(), 4);
  ApplyFilter(form, [](FilterBar& bar) { bar.c_pr->SetChecked(true); });
  ExpectViewMatchesGrid("a filter that hides every line");
  ASSERT_EQ(form.discat->RowCount(), 2);
  ApplyFilter(form, [](FilterBar& bar) {
    bar.fl_group->SetChecked(false);
    bar.c_pr->SetChecked(false);
  });
  ExpectViewMatchesGrid("the filters off again");
  Key(Qt::Key_W);
  ExpectViewMatchesGrid("sorting by group");
  while (form.production_list->Count() > 0) DeleteRow(1);
  ExpectViewMatchesGrid("deleting every line");
  ASSERT_EQ(form.discat->RowCount(), 2);
  InsertAtRow(1, {"Only", "", "", "", ""});
  ExpectViewMatchesGrid("inserting into the empty catalogue");
  EXPECT_EQ(form.discat->Cell(1, 1), "Only");
}

// What the grid must show, kept by its rules alone: a fill shows the shown lines in list order;
// line editing puts the texts as typed, whole, into the rows, and moves the rows below.
class PlainGrid {
 public:
  using Texts = std::array<std::string, 5>;

  void Fill(const ProductionList& list) {
    rows_.clear();
    for (const ProductionRecord* record : list.Entries()) {
      if (record->shown != 1) continue;
      rows_.push_back({std::string(record->demo_name.View()), std::string(record->group.View()),
                       std::string(record->disk_id.View()), std::string(record->size.View()),
                       std::string(record->comment.View())});
    }
  }
  void Insert(int row, const Texts& texts) { rows_.insert(rows_.begin() + (row - 1), texts); }
  void Edit(int row, const Texts& texts) { rows_[static_cast<std::size_t>(row - 1)] = texts; }
  void Delete(int row) { rows_.erase(rows_.begin() + (row - 1)); }

  int Rows() const { return static_cast<int>(rows_.size()); }
  // A row beyond the lines is the blank row of an empty grid.
  std::string Cell(int column, int row) const {
    if (row > Rows()) return "";
    if (column == 0) return std::to_string(row);
    return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }

 private:
  std::vector<Texts> rows_;
};

class GridAgainstPlainTableTest : public GridModelTest {
 protected:
  // Every cell of the view, its row count and its single selected row, against the plain table.
  void ExpectViewShows(const PlainGrid& plain, const std::string& after) {
    SCOPED_TRACE(after);
    QApplication::processEvents();
    EXPECT_EQ(ModelTesterWarnings::Messages(), std::vector<std::string>{});
    ASSERT_EQ(Model()->rowCount(), std::max(plain.Rows(), 1));
    for (int row = 1; row <= Model()->rowCount(); ++row) {
      for (int column = 0; column < 6; ++column) {
        ASSERT_EQ(Model()->index(row - 1, column).data().toString().toStdString(),
                  plain.Cell(column, row))
            << "row " << row << ", column " << column;
      }
    }
    const QModelIndexList selected = ViewOf(*form_->discat)->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row() + 1, form_->discat->SelectedRow());
  }

  // Texts of random lengths, some longer than their fields, from a few letters so that filters
  // and sorts find equal keys.
  std::string RandomText(std::mt19937& random, int longest) {
    std::uniform_int_distribution<int> length(0, longest);
    std::uniform_int_distribution<int> letter(0, 5);
    std::string text;
    for (int n = length(random); n > 0; --n) text += "abAB x"[letter(random)];
    return text;
  }
  PlainGrid::Texts RandomTexts(std::mt19937& random) {
    return {RandomText(random, 90), RandomText(random, 90), RandomText(random, 24),
            RandomText(random, 24), RandomText(random, 100)};
  }
  void SetEditTexts(const PlainGrid::Texts& texts) {
    SetEdits({texts[0], texts[1], texts[2], texts[3], texts[4]});
  }
  int RandomRow(std::mt19937& random) {
    return std::uniform_int_distribution<int>(1, form_->discat->RowCount() - 1)(random);
  }
};

TEST_F(GridAgainstPlainTableTest, RandomCommandsShowWhatTheRulesOfTheGridSay) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<Line> lines;
    for (int i = 0; i < 12; ++i) {
      const PlainGrid::Texts texts = RandomTexts(random);
      lines.push_back({texts[0], texts[1], texts[2], texts[3], texts[4]});
    }
    Tmainform& form = OpenWith(lines);
    ModelTesterWarnings warnings;
    QAbstractItemModelTester tester(Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    PlainGrid plain;
    plain.Fill(*form.production_list);
    ExpectViewShows(plain, "opening");

    for (int step = 0; step < 40 && !HasFatalFailure(); ++step) {
      const int command = std::uniform_int_distribution<int>(0, 8)(random);
      const int row = RandomRow(random);
      const bool editing_allowed = form.filter_bar.filters_off == 1;
      const bool has_lines = form.production_list->Count() > 0;
      std::string name;
      switch (command) {
        case 0:
        case 1:
        case 2: {
          const Qt::Key keys[] = {Qt::Key_Q, Qt::Key_W, Qt::Key_A};
          name = "sort";
          Key(keys[command]);
          plain.Fill(*form.production_list);
          break;
        }
        case 3: {
          const std::string text = RandomText(random, 2);
          name = "filter on \"" + text + "\"";
          ApplyFilter(form, [&text](FilterBar& bar) {
            bar.fl_name->SetChecked(true);
            bar.fl_ed_name->SetText(text);
          });
          plain.Fill(*form.production_list);
          break;
        }
        case 4:
          name = "filters off";
          ApplyFilter(form, [](FilterBar& bar) {
            bar.fl_name->SetChecked(false);
            bar.fl_ed_name->SetText("");
          });
          plain.Fill(*form.production_list);
          break;
        case 5: {
          name = "insert at row " + std::to_string(row);
          const PlainGrid::Texts texts = RandomTexts(random);
          form.discat->SetCurrentRow(row);
          Key(Qt::Key_I);
          SetEditTexts(texts);
          form.edit_bar.Button3->Click();
          if (editing_allowed) plain.Insert(row, texts);
          break;
        }
        case 6: {
          name = "edit row " + std::to_string(row);
          const PlainGrid::Texts texts = RandomTexts(random);
          form.discat->SetCurrentRow(row);
          Key(Qt::Key_E);
          if (!form.edit_bar.CoolBar3->Visible()) break;
          SetEditTexts(texts);
          form.edit_bar.Button3->Click();
          if (editing_allowed && has_lines) plain.Edit(row, texts);
          break;
        }
        case 7:
        case 8:
          name = "delete row " + std::to_string(row);
          form.discat->SetCurrentRow(row);
          Key(Qt::Key_D);
          if (editing_allowed && has_lines) plain.Delete(row);
          break;
      }
      boxes_.shown.clear();
      form.edit_bar.CoolBar3->Hide();
      ExpectViewShows(plain, "step " + std::to_string(step) + ": " + name);
    }
    form_.reset();
  }
}

}  // namespace
}  // namespace discat::testing
