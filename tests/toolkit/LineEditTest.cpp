// The typing limit of a single-line edit on the real QLineEdit: what the user types or pastes
// goes in as far as it fits, and the program's own texts stay whole.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <ostream>
#include <string>

#include "toolkit/Controls.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/SilentBoxes.h"
#include "toolkit/qt/QtAccess.h"

namespace discat::toolkit {
namespace {

// How the text reaches the edit: Ctrl+V from the clipboard, as the user pastes, or QLineEdit's
// own insert(), which drag and drop and input methods go through.
enum class Way { kCtrlV, kInsert };

struct PasteCase {
  const char* name;
  int limit;
  std::string before;  // set by the program
  int cursor;
  int selected;  // characters selected after the cursor, replaced by the paste
  std::string pasted;
  std::string after;
};

void PrintTo(const PasteCase& paste, std::ostream* out) {
  *out << paste.name;
}

class PasteTest : public ::testing::TestWithParam<std::tuple<PasteCase, Way>> {
 protected:
  void Paste(LineEdit& edit, const std::string& text, Way way) {
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
    if (way == Way::kInsert) {
      line->insert(QString::fromLatin1(text.c_str()));
      return;
    }
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text.c_str()));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
  }

  SilentBoxes boxes_;
  HandlerGuard guard_{boxes_};
  QWidget parent_;
};

TEST_P(PasteTest, InsertsThePartThatFits) {
  const auto& [paste, way] = GetParam();
  LineEdit edit = QtAccess::LineEditOn(guard_, &parent_, paste.limit, "Field");
  edit.SetText(paste.before);
  auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
  line->setCursorPosition(paste.cursor);
  if (paste.selected > 0) line->setSelection(paste.cursor, paste.selected);

  Paste(edit, paste.pasted, way);

  EXPECT_EQ(edit.Text(), paste.after);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteTest,
    ::testing::Combine(
        ::testing::Values(
            PasteCase{"FitsWhole", 5, "ab", 2, 0, "123", "ab123"},
            PasteCase{"CutAtTheLimit", 5, "", 0, 0, "1234567", "12345"},
            PasteCase{"CutInTheMiddle", 5, "ab", 1, 0, "12345", "a123b"},
            PasteCase{"FullFieldTakesNothing", 5, "abcde", 5, 0, "12", "abcde"},
            PasteCase{"OverASelection", 5, "abcde", 1, 3, "123456", "a123e"},
            // A longer text put there by the program may not grow, but a paste over a part of
            // it goes in as far as the text keeps its length.
            PasteCase{"ProgramTextDoesNotGrow", 5, "ABCDEFGHIJKL", 12, 0, "XY", "ABCDEFGHIJKL"},
            PasteCase{"OverAPartOfAProgramText", 5, "ABCDEFGHIJKL", 2, 3, "12345", "AB123FGHIJKL"},
            PasteCase{"NoLimit", 0, "a", 1, 0, std::string(100, 'x'), "a" + std::string(100, 'x')}),
        ::testing::Values(Way::kCtrlV, Way::kInsert)),
    [](const auto& test) {
      return std::string(std::get<0>(test.param).name) +
             (std::get<1>(test.param) == Way::kCtrlV ? "CtrlV" : "Insert");
    });

class LineEditTest : public PasteTest {};

TEST_F(LineEditTest, TypingStopsAtTheLimitAndProgramTextsStayWhole) {
  LineEdit edit = QtAccess::LineEditOn(guard_, &parent_, 5, "Field");
  QWidget* line = WidgetOf(edit);
  QTest::keyClicks(line, "1234567");
  EXPECT_EQ(edit.Text(), "12345");
  edit.SetText("ABCDEFGHIJKL");
  EXPECT_EQ(edit.Text(), "ABCDEFGHIJKL");
  QTest::keyClicks(line, "XY");
  EXPECT_EQ(edit.Text(), "ABCDEFGHIJKL");
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), "ABCDEFGHIJK");
  EXPECT_EQ(edit.MaxLength(), 5);
}

// A character that Windows-1250 cannot hold refuses the whole paste, as it refuses typing.
TEST_F(LineEditTest, APasteWithACharacterOutsideTheCodePageInsertsNothing) {
  LineEdit edit = QtAccess::LineEditOn(guard_, &parent_, 5, "Field");
  edit.SetText("ab");
  QGuiApplication::clipboard()->setText(QString::fromUtf8("x\u4E2Dy"));
  QTest::keyClick(WidgetOf(edit), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "ab");
}

}  // namespace
}  // namespace discat::toolkit
