// The grid tells its view of a whole handler's changes in one batch. QAbstractItemModelTester
// checks every notification of that batching against the model's rules while the window's own
// commands change the grid: the fill, sorts, filters, inserting and deleting lines down to the
// blank row of an empty catalogue and back.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTableView>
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
  QAbstractItemModel* Model() const { return form_->discat->View()->model(); }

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

  void Key(Qt::Key key) { PressKey(form_->discat->View(), key, Qt::ControlModifier); }
  void InsertAtRow(int row, const Line& line) {
    form_->discat->SetCurrentRow(row);
    Key(Qt::Key_I);
    SetEdits(line);
    form_->Button3->Click();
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
  ApplyFilter(form, [](Tmainform& bar) {
    bar.fl_group->SetChecked(true);
    bar.fl_ed_group->SetText("a");  // "New group" and the empty group have none
  });
  ExpectViewMatchesGrid("a filter that hides lines");
  ASSERT_EQ(form.discat->RowCount(), 4);
  ApplyFilter(form, [](Tmainform& bar) { bar.c_pr->SetChecked(true); });
  ExpectViewMatchesGrid("a filter that hides every line");
  ASSERT_EQ(form.discat->RowCount(), 2);
  ApplyFilter(form, [](Tmainform& bar) {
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

}  // namespace
}  // namespace discat::testing
