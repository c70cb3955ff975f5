// The window's key preview sees every character typed in it. Typing is no work the user waits
// for, so the pointer keeps its shape through it; Enter, which starts a search, shows the wait
// cursor for as long as the search runs.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include <vector>

#include "toolkit/FormWindow.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/SilentBoxes.h"
#include "toolkit/qt/QtAccess.h"

namespace discat::toolkit {
namespace {

// The pointer's shape over the program while the preview handler runs; none when no shape is
// put over it.
std::optional<Qt::CursorShape> PointerNow() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  if (cursor == nullptr) return std::nullopt;
  return cursor->shape();
}

class KeyPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.SetClientControl(edit_);
    window_.OnKeyPreview([this](int character) {
      characters_.push_back(character);
      pointers_.push_back(PointerNow());
    });
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    edit_->setFocus();
  }

  SilentBoxes boxes_;
  HandlerGuard guard_{boxes_};
  FormWindow form_{guard_};
  MainWindow& window_ = WindowOf(form_);
  QLineEdit* edit_ = new QLineEdit(&window_);
  std::vector<int> characters_;
  std::vector<std::optional<Qt::CursorShape>> pointers_;
};

TEST_F(KeyPreviewTest, TypedCharactersLeaveThePointerAlone) {
  QTest::keyClicks(edit_, "ab 7");

  EXPECT_EQ(characters_, (std::vector<int>{'a', 'b', ' ', '7'}));
  EXPECT_EQ(pointers_, std::vector<std::optional<Qt::CursorShape>>(4, std::nullopt));
  EXPECT_EQ(edit_->text(), "ab 7");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(KeyPreviewTest, EnterShowsTheWaitCursorWhileItsWorkRuns) {
  QTest::keyClick(edit_, Qt::Key_Return);

  EXPECT_EQ(characters_, std::vector<int>{'\r'});
  EXPECT_EQ(pointers_, std::vector<std::optional<Qt::CursorShape>>{Qt::WaitCursor});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace discat::toolkit
