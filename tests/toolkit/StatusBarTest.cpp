// The status bar paints each text when it is set, except the progress texts that a long loop
// writes again and again: of those it paints at most one a frame, and the last one before the
// next text of any kind.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <string>
#include <vector>

#include "toolkit/FormWindow.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/SilentBoxes.h"
#include "toolkit/qt/QtAccess.h"
#include "toolkit/qt/Text.h"

namespace discat::toolkit {
namespace {

// Records the text of the status panel each time the panel is really painted.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLabel* panel) : panel_(panel) { panel_->installEventFilter(this); }
  ~PaintedTexts() override { panel_->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == panel_ && event->type() == QEvent::Paint)
      texts.push_back(ToBytes(panel_->text()));
    return false;
  }

  std::vector<std::string> texts;

 private:
  QLabel* panel_;
};

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QCoreApplication::processEvents();
  }

  QLabel* Panel() { return window_.statusBar()->findChild<QLabel*>(); }

  SilentBoxes boxes_;
  HandlerGuard guard_{boxes_};
  FormWindow form_{guard_};
  MainWindow& window_ = WindowOf(form_);
};

TEST_F(StatusBarTest, EveryTextIsPaintedWhenItIsSet) {
  PaintedTexts painted(Panel());
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) {
    texts.push_back("  text " + std::to_string(i));
    window_.Status().SetText(texts.back());
  }
  EXPECT_EQ(painted.texts, texts);
  EXPECT_EQ(window_.Status().Text(), "  text 19");
}

TEST_F(StatusBarTest, ProgressTextsArePaintedAtMostOnceAFrameAndTheLastBeforeTheNextText) {
  constexpr int kProgressTexts = 2000;
  PaintedTexts painted(Panel());
  window_.Status().SetText("  Start");
  for (int i = 1; i <= kProgressTexts; ++i) {
    window_.Status().SetProgressText("  progress " + std::to_string(i));
  }
  window_.Status().SetText("  Done");

  ASSERT_GE(painted.texts.size(), 3u);
  EXPECT_EQ(painted.texts.front(), "  Start");
  // The first progress text follows a paint within a frame: it waits like the others.
  EXPECT_LT(painted.texts.size(), std::size_t{kProgressTexts / 2});
  const std::vector<std::string> last(painted.texts.end() - 2, painted.texts.end());
  EXPECT_EQ(last, (std::vector<std::string>{"  progress 2000", "  Done"}));
}

TEST_F(StatusBarTest, AProgressTextAFrameAfterTheLastPaintIsPaintedAtOnce) {
  window_.Status().SetText("  Start");
  QTest::qWait(30);
  PaintedTexts painted(Panel());
  window_.Status().SetProgressText("  progress 100");
  EXPECT_EQ(painted.texts, std::vector<std::string>{"  progress 100"});
}

// However long a text, the bar cuts it off rather than widening the window.
TEST_F(StatusBarTest, ALongTextLeavesTheWindowsSize) {
  window_.resize(200, 150);
  QCoreApplication::processEvents();
  window_.Status().SetText(std::string(200, 'x'));
  QCoreApplication::processEvents();
  EXPECT_EQ(window_.size(), QSize(200, 150));
}

}  // namespace
}  // namespace discat::toolkit
