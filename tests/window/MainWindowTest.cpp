// Start-up, the grid fill, column sizing and closing, through the real window.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

using toolkit::Answer;

using MainWindowTest = WindowTest;

// Three sample lines give the grid a header row plus one row per line, which is why RowCount is 4.
// The first data row is selected, and the find, filter and edit bars all start hidden.
TEST_F(MainWindowTest, StartsWithTheCaptionHiddenBarsAndEveryLineNumbered) {
  WriteListFile(SampleLines(3));
  Tmainform& form = Open();
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(WindowOf(form.Window()).windowTitle().toStdString(), "Discat v1.10divozozi");
  EXPECT_TRUE(WindowOf(form.Window()).isVisible());
  EXPECT_FALSE(form.find_bar.CoolBar1->Visible());
  EXPECT_FALSE(form.filter_bar.CoolBar2->Visible());
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
  EXPECT_FALSE(form.find_bar.ToolButton4->Enabled());
  EXPECT_EQ(Row(0), "No.|Demo name|Group|Disk|Size|Comment");
  EXPECT_EQ(form.discat->RowCount(), 4);
  EXPECT_EQ(Row(1), "1|Demo 1|Group 1|D1|1K|comment 1");
  EXPECT_EQ(Row(3), "3|Demo 3|Group 3|D3|3K|comment 3");
  EXPECT_EQ(form.discat->SelectedRow(), 1);
  EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 3");
  EXPECT_EQ(form.list_changed, 0);
  EXPECT_EQ(form.filter_bar.filters_off, 1);
  EXPECT_EQ(form.find_bar.find_active, 0);
  // The view shows what the grid holds.
  QTableView* view = ViewOf(*form.discat);
  EXPECT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(view->model()->index(2, 1).data().toString().toStdString(), "Demo 3");
  EXPECT_EQ(view->model()->headerData(5, Qt::Horizontal).toString().toStdString(), "Comment");
}

// No list file is written, so opening reports the missing file once. The grid keeps its header and
// one blank row.
TEST_F(MainWindowTest, AMissingFileIsReportedAndTheWindowStaysUsable) {
  Tmainform& form = Open();
  ASSERT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{"File not found."});
  EXPECT_TRUE(WindowOf(form.Window()).isVisible());
  EXPECT_EQ(form.discat->RowCount(), 2);
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(form.StatusBar1->Text(), " Hello! Load the list.");
  EXPECT_EQ(form.production_list->Count(), 0);
  // Close asks nothing here because list_changed stays 0, so no file is created.
  EXPECT_TRUE(Close());  // nothing changed: no question
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm).size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(ListFile()));
}

TEST_F(MainWindowTest, EmptyAndShortFilesLoadAsAnEmptyCatalogue) {
  // A list record takes 286 bytes, as the later check of 120 records against 120 × 286 bytes
  // shows. So 0, 1 and 285 bytes are all shorter than one record, and each loads as zero lines
  // with no message box.
  for (const std::size_t bytes : {0u, 1u, 285u}) {
    WriteListBytes(std::string(bytes, 'x'));
    Tmainform& form = Open();
    EXPECT_TRUE(boxes_.shown.empty()) << bytes;
    EXPECT_EQ(form.StatusBar1->Text(), "  Total lines : 0") << bytes;
    EXPECT_EQ(form.discat->RowCount(), 2);
    EXPECT_EQ(Row(1), "|||||");
  }
}

TEST_F(MainWindowTest, LoadedRecordsAreCutToTheirFieldsAndShown) {
  // Byte 0 holds the demo name's length and byte 162 the disk ID's. Bytes beyond their fields'
  // room must be cut to 80 and 20.
  std::string bytes = RecordBytes({{"abc", "grp", "disk", "1K", "note"}});
  bytes[0] = static_cast<char>(200);    // demo_name length above 80
  bytes[162] = static_cast<char>(255);  // disk_id length above 20
  // Byte 285 is the record's last byte, and it reads back as shown = 1 after loading. The 100
  // extra bytes form less than one record, so the count stays at 1.
  bytes[285] = 0;                       // hidden in the file
  bytes += std::string(100, 'j');       // a trailing partial record
  WriteListBytes(bytes);
  Tmainform& form = Open();
  ASSERT_EQ(form.production_list->Count(), 1);
  const ProductionRecord& record = *form.production_list->At(0);
  EXPECT_EQ(record.demo_name.length, 80);
  EXPECT_EQ(record.disk_id.length, 20);
  EXPECT_EQ(record.shown, 1);
  EXPECT_EQ(form.discat->Cell(1, 1).size(), 80u);
}

TEST_F(MainWindowTest, ProgressTextsOfLoadingAndSaving) {
  WriteListBytes("");
  Tmainform& form = Open();
  std::vector<std::string> texts;
  // The callback records every status text as it is set, so the progress steps can be counted.
  form.StatusBar1->OnTextSet([&](std::string_view text) { texts.emplace_back(text); });
  WriteListFile(SampleLines(250));
  form.LoadList();
  // Loading reports every 100th record, so 250 lines give two texts. Saving also reports record 0,
  // so it gives three. With 99 lines, loading reports nothing.
  EXPECT_EQ(texts, (std::vector<std::string>{"  List is loading -> record : 100",
                                             "  List is loading -> record : 200"}));
  texts.clear();
  form.SaveList();
  EXPECT_EQ(texts, (std::vector<std::string>{"  List is writing -> record : 0",
                                             "  List is writing -> record : 100",
                                             "  List is writing -> record : 200"}));
  EXPECT_EQ(ReadListBytes(), RecordBytes(SampleLines(250)));
  texts.clear();
  WriteListFile(SampleLines(99));
  // A fresh list is put in place so that the 99 lines are loaded alone rather than added to the
  // 250.
  form.production_list = std::make_unique<ProductionList>();
  form.LoadList();
  EXPECT_TRUE(texts.empty());
}

TEST_F(MainWindowTest, ColumnsFollowTheWindowsClientWidth) {
  WriteListFile(SampleLines(1));
  Tmainform& form = Open();
  // Each case resizes the window and reads all six column widths. Going from 640 to 641 widens
  // only "Comment" by one, and the "No.", "Disk" and "Size" columns stay at 40, 39 and 39 in every
  // case.
  const struct {
    int client_width;
    std::vector<int> widths;
  } cases[] = {
      {640, {40, 160, 210, 39, 39, 220}},
      {641, {40, 160, 210, 39, 39, 221}},
      {200, {40, 50, 100, 39, 39, 0}},
      {150, {40, 37, 87, 39, 39, 0}},  // a negative "Comment" width is clamped at 0
  };
  for (const auto& c : cases) {
    WindowOf(form.Window()).resize(c.client_width, 400);
    // The resize reaches the window only through Qt's event loop, so pending events are handled
    // before the widths are read.
    QApplication::processEvents();
    std::vector<int> widths;
    for (int column = 0; column < 6; ++column) widths.push_back(form.discat->ColumnWidth(column));
    EXPECT_EQ(widths, c.widths) << c.client_width;
  }
}

TEST_F(MainWindowTest, ClosingAsksOnlyAfterAChangeAndSavesOnYes) {
  WriteListFile(SampleLines(2));
  const std::string original = ReadListBytes();
  // The first round only marks a change and answers No. The file must stay byte for byte as it
  // was, and the question's default answer is Yes.
  Open().list_changed = 1;
  boxes_.Answer(Answer::kNo);
  EXPECT_TRUE(Close());
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, BoxKind::kConfirm);
  EXPECT_EQ(boxes_.shown[0].text, "Do you want to save current state of Discat?");
  EXPECT_EQ(boxes_.shown[0].default_answer, Answer::kYes);
  EXPECT_EQ(ReadListBytes(), original);

  Tmainform& form = Open();
  CopyField(form.production_list->At(1)->demo_name, "Changed");
  form.list_changed = 1;
  boxes_.Answer(Answer::kYes);
  EXPECT_TRUE(Close());
  std::vector<Line> expected = SampleLines(2);
  expected[1].demo_name = "Changed";
  EXPECT_EQ(ReadListBytes(), RecordBytes(expected));
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheWindowOpenUntilASecondTrySucceeds) {
  WriteListFile(SampleLines(2));
  Tmainform& form = Open();
  form.list_changed = 1;
  // A read-only file makes the save fail. Close then returns false, list_changed stays 1 and the
  // window stays open. With write access restored, a second Yes closes it.
  std::filesystem::permissions(ListFile(), std::filesystem::perms::owner_read);
  boxes_.Answer(Answer::kYes);
  EXPECT_FALSE(Close());
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{"File access denied."});
  EXPECT_EQ(form.list_changed, 1);
  EXPECT_TRUE(WindowOf(form.Window()).isVisible());
  std::filesystem::permissions(ListFile(), std::filesystem::perms::owner_all);
  boxes_.Answer(Answer::kYes);
  EXPECT_TRUE(Close());
}

TEST_F(MainWindowTest, AFileChangedBehindTheWindowsBackIsNotOverwrittenSilently) {
  WriteListFile(SampleLines(2));
  Tmainform& form = Open();
  form.list_changed = 1;
  // The file is rewritten with three lines after the window loaded two. Saving now needs a second
  // question, whose default is No.
  WriteListFile(SampleLines(3));  // another program saved meanwhile
  const std::string theirs = ReadListBytes();
  boxes_.Answer(Answer::kYes);  // save?
  boxes_.Answer(Answer::kNo);   // overwrite theirs?
  // Answering No to the overwrite keeps the other program's three lines and the window's two-line
  // list. Answering Yes twice then writes the two lines.
  EXPECT_FALSE(Close());
  ASSERT_EQ(boxes_.Texts(BoxKind::kConfirm).size(), 2u);
  EXPECT_EQ(boxes_.shown[1].text,
            "discat.lst was changed by another program since it was loaded. Do you want to "
            "overwrite it?");
  EXPECT_EQ(boxes_.shown[1].default_answer, Answer::kNo);
  EXPECT_EQ(ReadListBytes(), theirs);
  EXPECT_EQ(form.production_list->Count(), 2);
  boxes_.Answer(Answer::kYes);
  boxes_.Answer(Answer::kYes);
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadListBytes(), RecordBytes(SampleLines(2)));
}

// A read failure after the file opened leaves only the lines before it in the catalogue.
TEST_F(MainWindowTest, APartlyLoadedCatalogueAsksBeforeItReplacesTheFile) {
  WriteListFile(SampleLines(250));
  const std::string original = ReadListBytes();
  // The read hook is a lambda without captures, so its count lives in a static variable. The count
  // is reset here in case the test body runs again.
  static int reads;
  reads = 0;
  static FileCalls failing_after_first_block = FileCalls::System();
  failing_after_first_block.read = [](int fd, void* buffer, size_t count) -> ssize_t {
    // The first read gives at most 286 × 120 bytes, which is 120 whole records. Every later read
    // fails with EIO, reported as "I/O error 5.".
    if (++reads == 1) return ::read(fd, buffer, std::min<size_t>(count, 286 * 120));
    errno = EIO;
    return -1;
  };
  form_ = std::make_unique<Tmainform>(boxes_, ListFile(), failing_after_first_block);
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{"I/O error 5."});
  EXPECT_EQ(form_->production_list->Count(), 120);
  // The last progress text stays at record 100, since 120 never reaches 200. The grid is left with
  // only its blank row.
  EXPECT_EQ(form_->StatusBar1->Text(), "  List is loading -> record : 100");
  EXPECT_EQ(form_->discat->RowCount(), 2);
  form_->list_changed = 1;
  boxes_.Answer(Answer::kYes);
  // Refusing to replace the file after a partial load leaves it whole. Two Yes answers then shrink
  // it to the 120 loaded records.
  boxes_.Answer(Answer::kNo);
  EXPECT_FALSE(Close());
  EXPECT_EQ(boxes_.shown.back().default_answer, Answer::kNo);
  EXPECT_NE(boxes_.shown.back().text.find("only in part"), std::string::npos);
  EXPECT_EQ(ReadListBytes(), original);
  boxes_.Answer(Answer::kYes);
  boxes_.Answer(Answer::kYes);
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadListBytes().size(), 120u * 286u);
}

TEST_F(MainWindowTest, PopupMenuHoldsEveryCommandWithItsShortcut) {
  WriteListFile(SampleLines(1));
  Tmainform& form = Open();
  QStringList items;
  // The collector walks submenus recursively and writes each separator as "-". Each action becomes
  // its text, shortcut and visibility, so the whole menu compares as one string.
  const std::function<void(QMenu*)> collect = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        items << "-";
        continue;
      }
      items << action->text() + "|" + action->shortcut().toString() + "|" +
                   (action->isVisible() ? "shown" : "hidden");
      if (action->menu() != nullptr) collect(action->menu());
    }
  };
  collect(MenuOf(form.Window().Popup()));
  EXPECT_EQ(items.join(",").toStdString(),
            "Sort by||shown,Demo name|Ctrl+Q|shown,Group|Ctrl+W|shown,Disk ID|Ctrl+A|shown,-,"
            "Find ...|Ctrl+F|shown,Searchagain|F3|hidden,-,Set filters|Ctrl+S|shown,-,"
            "Edit line|Ctrl+E|shown,Insert line|Ctrl+I|shown,Delete line|Ctrl+D|shown");
}

TEST_F(MainWindowTest, AFailureInAHandlerIsReportedAndTheLoopGoesOn) {
  WriteListFile(SampleLines(1));
  Tmainform& form = Open();
  // A handler that throws makes Run return false and shows one error box. A quiet handler returns
  // true and adds no box, so exactly one report is left.
  EXPECT_FALSE(form.Guard().Run([] { throw IoError(2); }));
  EXPECT_TRUE(form.Guard().Run([] {}));
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{"File not found."});
}

}  // namespace
}  // namespace discat::testing

namespace discat::testing {
namespace {

// Screen readers name each control by its caption; the grid's cells and the status text are
// read from the texts themselves.
TEST_F(MainWindowTest, EveryControlHasAnAccessibleName) {
  WriteListFile({{"Demo", "Group", "D1", "1K", "note"}});
  Tmainform& form = Open();
  QStringList unnamed;
  // Every child widget of the window is checked, but only buttons, line edits and group boxes
  // count as controls that need an accessible name.
  for (QWidget* widget : WindowOf(form.Window()).findChildren<QWidget*>()) {
    // Qt's own helper buttons (a tool bar's overflow arrow, the table's corner) are left out.
    const QString kind = widget->metaObject()->className();
    if (kind == "QToolBarExtension" || kind == "QTableCornerButton") continue;
    const bool is_control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                            qobject_cast<QLineEdit*>(widget) != nullptr ||
                            qobject_cast<QGroupBox*>(widget) != nullptr;
    if (is_control && widget->accessibleName().isEmpty()) {
      // Each unnamed control is listed by its class and its "text" property, so a failure shows
      // which one lacks a name.
      unnamed << widget->metaObject()->className() + QStringLiteral(":") +
                     widget->property("text").toString();
    }
  }
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
  // The cell's accessible text is its own text, "Demo", read from model row 0 and column 1.
  EXPECT_EQ(ViewOf(*form.discat)->model()->index(0, 1).data(Qt::AccessibleTextRole).toString(),
            "Demo");
}

}  // namespace
}  // namespace discat::testing

namespace discat::testing {
namespace {

TEST_F(MainWindowTest, TheRightButtonOverTheGridOpensThePopupMenu) {
  WriteListFile({{"Demo", "Group", "D1", "1K", "note"}});
  Tmainform& form = Open();
  QWidget* viewport = ViewOf(*form.discat)->viewport();
  // The same point is given in viewport and global coordinates, as a real right click would be.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                          viewport->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(viewport, &click);
  QMenu* menu = MenuOf(form.Window().Popup());
  // The popup opens without a return to the event loop, and it is closed so that it does not
  // outlive the test.
  EXPECT_TRUE(menu->isVisible());
  menu->close();
}

}  // namespace
}  // namespace discat::testing
