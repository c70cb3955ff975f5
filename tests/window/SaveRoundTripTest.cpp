// Changes made with the edit bar reach "discat.lst" only through the question at closing, and a
// save that fails keeps the window and the changes.
#include <filesystem>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

const std::vector<Line> kLines = {
    {"Alpha", "Group A", "A1", "100", "first"},
    {"Bravo", "Group B", "B2", "200", "second"},
    {"Charlie", "Group C", "C3", "300", "third"},
};

class SaveRoundTripTest : public WindowTest {
 protected:
  // Sets the current row, opens the edit bar on that line with Loadlist1Click, fills its fields
  // and confirms with Button3. Grid rows count from 1, so row 1 is the list's first line.
  void EditRow(int row, const Line& line) {
    form_->discat->SetCurrentRow(row);
    Run(&Tmainform::Loadlist1Click);
    SetEdits(line);
    form_->edit_bar.Button3->Click();
  }
  // Inserts a line at the given row through the edit bar. Example: with Alpha edited, Bravo and
  // Charlie, inserting at row 3 gives Alpha edited, Bravo, Inserted, Charlie.
  void InsertAtRow(int row, const Line& line) {
    form_->discat->SetCurrentRow(row);
    Run(&Tmainform::Insertline1Click);
    SetEdits(line);
    form_->edit_bar.Button3->Click();
  }
  // Deletes the line at the given row without opening any box.
  void DeleteRow(int row) {
    form_->discat->SetCurrentRow(row);
    Run(&Tmainform::Deleteline1Click);
  }
  // Closes answering "&Yes" to every question the closing asks; true when the window closed.
  bool CloseAnsweringYes() {
    // Queues three "Yes" answers, enough for every question one closing can ask.
    for (int i = 0; i < 3; ++i) boxes_.Answer(toolkit::Answer::kYes);
    const bool closed = Close();
    // Drops the answers no box used, so they cannot answer a box shown later in the test.
    boxes_.answers.clear();
    return closed;
  }
  // Read-only mode 0444 makes the save fail with "File access denied."; 0644 lets it write again.
  void MakeListFileWritable(bool writable) {
    std::filesystem::permissions(
        ListFile(), writable ? std::filesystem::perms(0644) : std::filesystem::perms(0444));
  }
};

// A 100-character comment, longer than the 80 characters the saved record keeps.
const std::string kLongComment(100, 'c');

// After the edit, the insertion and the deletion of row 2 (Bravo), the lines are Alpha edited,
// Inserted and Charlie. Only the first 80 characters of the comment survive the save and the
// reload.
TEST_F(SaveRoundTripTest, EditInsertAndDeleteShowInTheNextWindow) {
  OpenWith(kLines);
  EditRow(1, {"Alpha edited", "Group A2", "A9", "101", kLongComment});
  InsertAtRow(3, {"Inserted", "Group I", "I1", "5", "new"});
  DeleteRow(2);

  ASSERT_TRUE(CloseAnsweringYes());
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm).front(),
            "Do you want to save current state of Discat?");
  EXPECT_EQ(boxes_.shown.front().default_answer, toolkit::Answer::kYes);
  const std::vector<Line> expected = {
      {"Alpha edited", "Group A2", "A9", "101", kLongComment.substr(0, 80)},
      {"Inserted", "Group I", "I1", "5", "new"},
      {"Charlie", "Group C", "C3", "300", "third"},
  };
  EXPECT_EQ(ReadListBytes(), RecordBytes(expected));

  Tmainform& reopened = Open();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha edited", "Inserted", "Charlie"}));
  EXPECT_EQ(Row(1), "1|Alpha edited|Group A2|A9|101|" + kLongComment.substr(0, 80));
  EXPECT_EQ(reopened.StatusBar1->Text(), "  Total lines : 3");
  // A freshly loaded list counts as unchanged, so closing it again would ask nothing.
  EXPECT_EQ(reopened.list_changed, 0);
}

TEST_F(SaveRoundTripTest, DeletingEveryLineSavesAnEmptyFile) {
  OpenWith(kLines);
  // Each deletion moves the remaining lines up, so row 1 is deleted three times.
  for (int i = 0; i < 3; ++i) DeleteRow(1);

  ASSERT_TRUE(CloseAnsweringYes());

  EXPECT_EQ(ReadListBytes(), "");
  Tmainform& reopened = Open();
  // A list with no lines still shows one row, and every field of that row is blank.
  EXPECT_EQ(Row(1), "|||||");
  EXPECT_EQ(reopened.StatusBar1->Text(), "  Total lines : 0");
}

TEST_F(SaveRoundTripTest, AnsweringNoLeavesTheFileByteForByte) {
  WriteListFile(kLines);
  const std::string before = ReadListBytes();
  Open();
  EditRow(2, {"Changed", "", "", "", ""});
  DeleteRow(1);

  boxes_.Answer(toolkit::Answer::kNo);
  ASSERT_TRUE(Close());

  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm),
            std::vector<std::string>{"Do you want to save current state of Discat?"});
  EXPECT_EQ(ReadListBytes(), before);
}

// Button4 cancels the edit, so the list stays unchanged and closing shows no box at all.
TEST_F(SaveRoundTripTest, CancelledEditAsksNothingAtClosing) {
  WriteListFile(kLines);
  const std::string before = ReadListBytes();
  Open();
  Run(&Tmainform::Loadlist1Click);
  SetEdits({"Changed", "", "", "", ""});
  form_->edit_bar.Button4->Click();

  ASSERT_TRUE(Close());

  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(ReadListBytes(), before);
}

TEST_F(SaveRoundTripTest, FailingSaveKeepsTheWindowAndTheChange) {
  WriteListFile(kLines);
  const std::string before = ReadListBytes();
  Tmainform& form = Open();
  EditRow(2, {"Bravo edited", "Group B", "B2", "200", "second"});
  MakeListFileWritable(false);

  EXPECT_FALSE(CloseAnsweringYes());

  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{"File access denied."});
  EXPECT_EQ(form.list_changed, 1);
  EXPECT_EQ(Row(2), "2|Bravo edited|Group B|B2|200|second");
  // The list counts from 0, so grid row 2 is list entry 1.
  EXPECT_EQ(form.production_list->At(1)->demo_name.View(), "Bravo edited");
  EXPECT_EQ(ReadListBytes(), before);

  MakeListFileWritable(true);
  // Forgets the boxes of the failed close, so the check below sees only those of the second close.
  boxes_.shown.clear();
  ASSERT_TRUE(CloseAnsweringYes());

  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{});
  Open();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha", "Bravo edited", "Charlie"}));
}

}  // namespace
}  // namespace discat::testing
