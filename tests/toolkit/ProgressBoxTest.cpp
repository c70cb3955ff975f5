// The box that lets long work be stopped, and the pointer that the program shows while a handler
// runs and while a box waits for the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "toolkit/Application.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ProgressBox.h"
#include "toolkit/qt/QtAccess.h"

namespace discat::toolkit {
namespace {

using std::chrono::milliseconds;

std::optional<Qt::CursorShape> PointerShape() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  if (cursor == nullptr) return std::nullopt;
  return cursor->shape();
}

// Work that runs until it is cancelled or allowed to end; it tells which came first.
struct OpenEndedWork {
  void operator()(const std::atomic<bool>& cancelled) {
    while (!cancelled && !may_end) std::this_thread::sleep_for(milliseconds(1));
    was_cancelled = cancelled.load();
  }
  std::atomic<bool> may_end{false};
  bool was_cancelled = false;
};

class ProgressBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { SetApplicationTitle("Title of the program"); }
  void TearDown() override { SetApplicationTitle(""); }

  QWidget owner_;
  ProgressBox progress_ = QtAccess::ProgressBoxOver(&owner_);
};

TEST_F(ProgressBoxTest, WorkThatEndsWithinTheDelayShowsNoBox) {
  bool shown = false;
  OnBoxShown(progress_, [&](QMessageBox&) { shown = true; });
  std::thread::id worker;
  bool cancelled_seen = true;
  progress_.Run("Working...", [&](const std::atomic<bool>& cancelled) {
    worker = std::this_thread::get_id();
    cancelled_seen = cancelled;
  });
  EXPECT_FALSE(shown);
  EXPECT_FALSE(cancelled_seen);
  EXPECT_NE(worker, std::thread::id());
  EXPECT_NE(worker, std::this_thread::get_id()) << "the work ran on the window's thread";
}

TEST_F(ProgressBoxTest, EscAsksTheWorkToStopAndTheBoxWaitsForIt) {
  progress_.SetDelay(milliseconds(0));
  std::string title;
  std::string text;
  QStringList buttons;
  bool modal = false;
  OnBoxShown(progress_, [&](QMessageBox& box) {
    title = box.windowTitle().toStdString();
    text = box.text().toStdString();
    for (QAbstractButton* button : box.buttons()) buttons << button->text();
    modal = QApplication::activeModalWidget() == &box;
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  OpenEndedWork work;
  progress_.Run("Working...", [&](const std::atomic<bool>& cancelled) { work(cancelled); });
  EXPECT_TRUE(work.was_cancelled);
  EXPECT_EQ(title, "Title of the program");
  EXPECT_EQ(text, "Working...");
  EXPECT_EQ(buttons, QStringList{"Cancel"});
  EXPECT_TRUE(modal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgressBoxTest, TheBoxGoesByItselfWhenTheWorkEnds) {
  progress_.SetDelay(milliseconds(0));
  OpenEndedWork work;
  bool shown = false;
  OnBoxShown(progress_, [&](QMessageBox&) {
    shown = true;
    work.may_end = true;
  });
  progress_.Run("Working...", [&](const std::atomic<bool>& cancelled) { work(cancelled); });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(work.was_cancelled);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A termination signal ends every event loop; the work must stop with the box, not run on.
TEST_F(ProgressBoxTest, TheEndOfTheEventLoopsStopsTheWork) {
  progress_.SetDelay(milliseconds(0));
  OnBoxShown(progress_, [](QMessageBox&) { QCoreApplication::exit(0); });
  OpenEndedWork work;
  progress_.Run("Working...", [&](const std::atomic<bool>& cancelled) { work(cancelled); });
  EXPECT_TRUE(work.was_cancelled);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Every later event loop would end at once; a run of the application's own loop clears that.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

TEST_F(ProgressBoxTest, AFailureOfTheWorkReachesTheCaller) {
  const auto failing = [](const std::atomic<bool>&) { throw std::runtime_error("disk on fire"); };
  EXPECT_THROW(progress_.Run("Working...", failing), std::runtime_error);

  progress_.SetDelay(milliseconds(0));
  OpenEndedWork work;
  OnBoxShown(progress_, [&](QMessageBox&) { work.may_end = true; });
  EXPECT_THROW(progress_.Run("Working...",
                             [&](const std::atomic<bool>& cancelled) {
                               work(cancelled);
                               failing(cancelled);
                             }),
               std::runtime_error);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A handler shows the wait cursor from its start; a box that waits for an answer shows the
// arrow; afterwards the pointer is as it was.
TEST(PointerTest, WaitWhileAHandlerRunsArrowWhileABoxWaits) {
  QtMessageBoxes boxes;
  HandlerGuard guard(boxes);
  std::optional<Qt::CursorShape> in_handler;
  std::optional<Qt::CursorShape> in_nested_handler;
  std::optional<Qt::CursorShape> with_box;
  std::optional<Qt::CursorShape> after_box;
  guard.Run([&] {
    in_handler = PointerShape();
    guard.Run([&] { in_nested_handler = PointerShape(); });
    QTimer::singleShot(0, [&] {
      with_box = PointerShape();
      QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    boxes.Information("A text");
    after_box = PointerShape();
  });
  EXPECT_EQ(in_handler, Qt::WaitCursor);
  EXPECT_EQ(in_nested_handler, Qt::WaitCursor);
  EXPECT_EQ(with_box, Qt::ArrowCursor);
  EXPECT_EQ(after_box, Qt::WaitCursor);
  EXPECT_EQ(PointerShape(), std::nullopt);
}

}  // namespace
}  // namespace discat::toolkit
