// The status texts that the user really sees: each text is painted when it is written, the
// fill's texts at start-up and after a sort included, while of the load's progress texts only
// one a frame is painted, and the last one before the fill begins.
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/qt/Text.h"
#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

// Records the text of a status panel each time the panel is really painted, in any window, from
// before the window is created.
class PaintedStatusTexts : public QObject {
 public:
  PaintedStatusTexts() { qApp->installEventFilter(this); }
  ~PaintedStatusTexts() override { qApp->removeEventFilter(this); }
  PaintedStatusTexts(const PaintedStatusTexts&) = delete;
  PaintedStatusTexts& operator=(const PaintedStatusTexts&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* panel = qobject_cast<QLabel*>(watched);
    if (panel != nullptr && qobject_cast<QStatusBar*>(panel->parentWidget()) != nullptr) {
      texts.push_back(toolkit::ToBytes(panel->text()));
    }
    return false;
  }

  // The texts in the order painted, a text painted several times in a row counted once.
  std::vector<std::string> Seen() const {
    std::vector<std::string> seen = texts;
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    return seen;
  }

  std::vector<std::string> texts;
};

bool IsLoadingText(const std::string& text) {
  return text.starts_with("  List is loading -> record : ");
}

using StatusTextTest = WindowTest;

// Thirty thousand lines give three hundred progress texts, most of them within a frame of the
// one before, and a fill that starts within a frame of the last.
TEST_F(StatusTextTest, AtStartUpTheFillTextsAndTheLastLoadingTextArePainted) {
  constexpr int kLines = 30000;
  WriteListFile(SampleLines(kLines));
  PaintedStatusTexts painted;

  Open();

  const std::vector<std::string> seen = painted.Seen();
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen.front(), " Hello! Load the list.");
  const std::vector<std::string> last(seen.end() - 3, seen.end());
  EXPECT_EQ(last, (std::vector<std::string>{"  List is loading -> record : 30000",
                                            "  Grid is filling up...", "  Total lines : 30000"}));
  const auto loading = std::count_if(seen.begin(), seen.end(), IsLoadingText);
  EXPECT_GE(loading, 1);
  EXPECT_LT(loading, kLines / 100 / 2) << "the progress texts are painted at most once a frame";
}

// Commands that follow each other within a frame: every text of theirs is painted.
TEST_F(StatusTextTest, EveryTextOfCommandsInQuickSuccessionIsPainted) {
  Tmainform& form = OpenWith(SampleLines(5));
  QWidget* grid = ViewOf(*form.discat);
  grid->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  PaintedStatusTexts painted;

  QTest::keyClick(grid, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_W, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);

  EXPECT_EQ(painted.Seen(),
            (std::vector<std::string>{"  Grid is filling up...", "  Total lines : 5",
                                      "  Grid is filling up...", "  Total lines : 5",
                                      "  Total lines : 4"}));
}

}  // namespace
}  // namespace discat::testing
