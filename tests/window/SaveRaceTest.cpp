// Two copies of Discat on one folder that save at nearly the same time: the folder's lock puts
// one copy's check and save after the other's rename, so the later copy sees the earlier one's
// file and is asked before it overwrites it. And a file that was only touched asks nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "window/ChildProcess.h"
#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

namespace fs = std::filesystem;
using toolkit::Answer;

const std::string kSaveQuestion = "Do you want to save current state of Discat?";
const std::string kChangedQuestion =
    "discat.lst was changed by another program since it was loaded. Do you want to overwrite it?";
const std::string kWaiting = "  Waiting for another copy of Discat to finish saving discat.lst...";

void DeleteLine(Tmainform& form, int index) {
  ProductionRecord* record = form.production_list->At(index);
  form.production_list->Remove(index);
  form.production_list->FreeRecord(record);
  form.list_changed = 1;
}

std::vector<std::string> DemoNames(const Tmainform& form) {
  std::vector<std::string> names;
  for (const ProductionRecord* record : form.production_list->Entries()) {
    names.emplace_back(record->demo_name.View());
  }
  return names;
}

std::vector<Line> Without(std::vector<Line> lines, const std::vector<int>& indexes) {
  for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) {
    lines.erase(lines.begin() + *index);
  }
  return lines;
}

// The first copy's save, paused between its write and its rename: the second copy closes right
// then. In one thread the second copy cannot wait for the first one's rename, so while it waits
// its lock seam plays the rest of the first save: the rename, and the end of the first lock.
struct Race {
  std::function<void()> close_second;
  int first_lock = -1;
  std::string first_from;
  std::string first_to;
  bool first_renamed = false;
  bool second_waited = false;
};
Race* g_race = nullptr;

FileCalls FirstCopysCalls() {
  FileCalls calls = FileCalls::System();
  calls.flock = [](int fd, int operation) {
    if ((operation & LOCK_EX) != 0) g_race->first_lock = fd;
    return ::flock(fd, operation);
  };
  calls.rename = [](const char* from, const char* to) {
    g_race->first_from = from;
    g_race->first_to = to;
    g_race->close_second();
    if (g_race->first_renamed) return 0;
    return ::rename(from, to);
  };
  return calls;
}

FileCalls SecondCopysCalls() {
  FileCalls calls = FileCalls::System();
  calls.flock = [](int fd, int operation) {
    const int result = ::flock(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK && !g_race->first_renamed) {
      g_race->second_waited = true;
      ::rename(g_race->first_from.c_str(), g_race->first_to.c_str());
      g_race->first_renamed = true;
      ::flock(g_race->first_lock, LOCK_UN);
      errno = EWOULDBLOCK;
    }
    return result;
  };
  return calls;
}

class SaveRaceTest : public WindowTest {
 protected:
  void TearDown() override {
    g_race = nullptr;
    WindowTest::TearDown();
  }
};

// The first copy deletes one line, the second two; both close with "&Yes" while the first save
// is under way. Without the lock the second saved unasked and the first rename landed over it.
TEST_F(SaveRaceTest, ACopyClosingDuringAnotherCopysSaveWaitsThenIsAsked) {
  const std::vector<Line> lines = SampleLines(5);
  const struct {
    Answer second_answer;
    std::vector<Line> saved;
    bool second_closed;
  } cases[] = {
      {Answer::kNo, Without(lines, {0}), false},
      {Answer::kYes, Without(lines, {1, 2}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second_answer == Answer::kYes ? "second copy overwrites" : "second keeps");
    WriteListFile(lines);
    Race race;
    g_race = &race;
    static const FileCalls first_calls = FirstCopysCalls();
    static const FileCalls second_calls = SecondCopysCalls();
    boxes_.shown.clear();
    form_ = std::make_unique<Tmainform>(boxes_, ListFile(), first_calls);
    ScriptedBoxes second_boxes;
    auto second = std::make_unique<Tmainform>(second_boxes, ListFile(), second_calls);
    std::vector<std::string> second_status;
    second->StatusBar1->OnTextSet(
        [&second_status](std::string_view text) { second_status.emplace_back(text); });
    DeleteLine(*form_, 0);
    DeleteLine(*second, 1);
    DeleteLine(*second, 1);
    bool second_closed = false;
    race.close_second = [&] {
      second_boxes.Answer(Answer::kYes);
      second_boxes.Answer(c.second_answer);
      second_closed = WindowOf(second->Window()).close();
    };

    boxes_.Answer(Answer::kYes);
    ASSERT_TRUE(Close());

    EXPECT_TRUE(race.second_waited);
    EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm), std::vector<std::string>{kSaveQuestion});
    EXPECT_EQ(second_boxes.Texts(BoxKind::kConfirm),
              (std::vector<std::string>{kSaveQuestion, kChangedQuestion}));
    EXPECT_EQ(second_boxes.Texts(BoxKind::kErrorReport), std::vector<std::string>{});
    EXPECT_EQ(ReadListBytes(), RecordBytes(c.saved));
    EXPECT_EQ(second_closed, c.second_closed);
    ASSERT_GE(second_status.size(), 2u);
    EXPECT_EQ(second_status[0], kWaiting);
    if (!c.second_closed) {
      // The question was answered "&No": the window keeps its changes and its status text.
      EXPECT_EQ(second->StatusBar1->Text(), "  Total lines : 5");
      EXPECT_EQ(second->list_changed, 1);
      EXPECT_EQ(DemoNames(*second), (std::vector<std::string>{"Demo 1", "Demo 4", "Demo 5"}));
    }
  }
}

// A copy that asks its user a question at closing holds no lock meanwhile: a second copy that
// closes while the question is open saves at once, and the first copy, told "&Yes", finds the
// file changed once more and asks again before it overwrites the second copy's save.
struct Asking {
  bool second_found_the_lock_taken = false;
};
Asking* g_asking = nullptr;

FileCalls CallsThatNeverWait() {
  FileCalls calls = FileCalls::System();
  calls.flock = [](int fd, int operation) {
    const int result = ::flock(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK) {
      // One thread cannot wait for a lock that its own box holds: the save goes on unlocked,
      // and the test fails on the note.
      g_asking->second_found_the_lock_taken = true;
      errno = ENOLCK;
    }
    return result;
  };
  return calls;
}

TEST_F(SaveRaceTest, AQuestionAtClosingKeepsNoLockFromAnotherCopy) {
  const std::vector<Line> lines = SampleLines(5);
  const std::vector<Line> outside = {lines[4], lines[3], lines[2], lines[1], lines[0]};
  const struct {
    Answer answer_after_second_save;
    std::vector<Line> saved;
    bool first_closed;
  } cases[] = {
      {Answer::kYes, Without(lines, {0}), true},
      {Answer::kNo, Without(outside, {2}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_closed ? "first copy overwrites" : "first copy keeps its lines");
    WriteListFile(lines);
    boxes_.shown.clear();
    Open();
    DeleteLine(*form_, 0);
    // Another program changes the file, so the first copy asks before it overwrites it.
    WriteListFile(outside);
    Asking asking;
    g_asking = &asking;
    static const FileCalls never_wait = CallsThatNeverWait();
    ScriptedBoxes second_boxes;
    auto second = std::make_unique<Tmainform>(second_boxes, ListFile(), never_wait);
    DeleteLine(*second, 2);
    bool second_closed = false;
    boxes_.while_open = [&] {
      if (boxes_.shown.size() != 2) return;  // the first "changed by another program" question
      second_boxes.Answer(Answer::kYes);
      second_closed = WindowOf(second->Window()).close();
    };

    boxes_.Answer(Answer::kYes);
    boxes_.Answer(Answer::kYes);
    boxes_.Answer(c.answer_after_second_save);
    const bool first_closed = WindowOf(form_->Window()).close();
    boxes_.while_open = nullptr;

    EXPECT_FALSE(asking.second_found_the_lock_taken);
    EXPECT_TRUE(second_closed);
    EXPECT_EQ(second_boxes.Texts(BoxKind::kConfirm), std::vector<std::string>{kSaveQuestion});
    EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm),
              (std::vector<std::string>{kSaveQuestion, kChangedQuestion, kChangedQuestion}));
    EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{});
    EXPECT_EQ(first_closed, c.first_closed);
    EXPECT_EQ(ReadListBytes(), RecordBytes(c.saved));
    EXPECT_EQ(form_->list_changed, 1);
    g_asking = nullptr;
    form_.reset();
  }
}

// While a copy waits for another copy's save, its window goes on handling its events: it
// repaints and its timers run. Its commands do nothing meanwhile, as during any handler: Ctrl+D
// deletes no line and a second close asks nothing.
struct Waiting {
  std::function<void()> close_second;
  std::function<void()> while_second_waits;
  int first_lock = -1;
  std::string first_from;
  std::string first_to;
  bool first_renamed = false;
  int tries = 0;
  bool events_handled = false;
};
Waiting* g_waiting = nullptr;

void FinishTheFirstSave() {
  if (g_waiting->first_renamed) return;
  ::rename(g_waiting->first_from.c_str(), g_waiting->first_to.c_str());
  g_waiting->first_renamed = true;
  ::flock(g_waiting->first_lock, LOCK_UN);
}

FileCalls SavingCopysCalls() {
  FileCalls calls = FileCalls::System();
  calls.flock = [](int fd, int operation) {
    if ((operation & LOCK_EX) != 0) g_waiting->first_lock = fd;
    return ::flock(fd, operation);
  };
  calls.rename = [](const char* from, const char* to) {
    g_waiting->first_from = from;
    g_waiting->first_to = to;
    g_waiting->close_second();
    if (g_waiting->first_renamed) return 0;
    return ::rename(from, to);
  };
  return calls;
}

FileCalls WaitingCopysCalls() {
  FileCalls calls = FileCalls::System();
  calls.flock = [](int fd, int operation) {
    const int result = ::flock(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK) {
      if (g_waiting->tries++ == 0) {
        // Runs only if the waiting copy handles its events.
        QTimer::singleShot(0, [] {
          g_waiting->events_handled = true;
          g_waiting->while_second_waits();
          FinishTheFirstSave();
        });
      } else if (g_waiting->tries > 300) {
        FinishTheFirstSave();  // a copy that handles no events would wait for ever
      }
      errno = EWOULDBLOCK;
    }
    return result;
  };
  return calls;
}

TEST_F(SaveRaceTest, ACopyWaitingForAnotherCopysSaveKeepsItsWindowAnswering) {
  const std::vector<Line> lines = SampleLines(5);
  WriteListFile(lines);
  Waiting waiting;
  g_waiting = &waiting;
  static const FileCalls saving_calls = SavingCopysCalls();
  static const FileCalls waiting_calls = WaitingCopysCalls();
  form_ = std::make_unique<Tmainform>(boxes_, ListFile(), saving_calls);
  ScriptedBoxes second_boxes;
  auto second = std::make_unique<Tmainform>(second_boxes, ListFile(), waiting_calls);
  WindowOf(second->Window()).show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&WindowOf(second->Window())));
  DeleteLine(*form_, 0);
  DeleteLine(*second, 1);
  RunCommand(*second, &Tmainform::FillGrid);
  std::string status_while_waiting;
  waiting.while_second_waits = [&] {
    status_while_waiting = second->StatusBar1->Text();
    QTest::keyClick(ViewOf(*second->discat), Qt::Key_D, Qt::ControlModifier);
    WindowOf(second->Window()).close();
  };
  bool second_closed = true;
  waiting.close_second = [&] {
    second_boxes.Answer(Answer::kYes);
    second_boxes.Answer(Answer::kNo);
    second_closed = WindowOf(second->Window()).close();
  };

  boxes_.Answer(Answer::kYes);
  ASSERT_TRUE(Close());

  EXPECT_TRUE(waiting.events_handled);
  EXPECT_LE(waiting.tries, 300);
  EXPECT_EQ(status_while_waiting, kWaiting);
  EXPECT_FALSE(second_closed);
  EXPECT_EQ(second_boxes.Texts(BoxKind::kConfirm),
            (std::vector<std::string>{kSaveQuestion, kChangedQuestion}));
  EXPECT_EQ(second_boxes.Texts(BoxKind::kInformation), std::vector<std::string>{});
  EXPECT_EQ(DemoNames(*second), (std::vector<std::string>{"Demo 1", "Demo 3", "Demo 4", "Demo 5"}));
  EXPECT_EQ(second->StatusBar1->Text(), "  Total lines : 4");
  EXPECT_EQ(ReadListBytes(), RecordBytes(Without(lines, {0})));
  g_waiting = nullptr;
}

// The other copy is a process of its own that holds the lock while this copy closes: this copy
// waits for its save, then asks before it overwrites it.
TEST_F(SaveRaceTest, ACopyWaitsForAnotherProcesssSaveThenAsks) {
  const std::vector<Line> lines = SampleLines(3);
  WriteListFile(lines);
  Open();
  DeleteLine(*form_, 2);
  ChildProcess other = ChildProcess::Role("hold-lock-and-save", {ListFile()});
  ASSERT_EQ(other.ReadLine(), "locked");
  form_->StatusBar1->OnTextSet([&other](std::string_view text) {
    if (text == kWaiting) other.WriteLine("go");
  });

  boxes_.Answer(Answer::kYes);
  boxes_.Answer(Answer::kNo);
  EXPECT_FALSE(Close());

  EXPECT_EQ(other.ReadLine(), "saved");
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm),
            (std::vector<std::string>{kSaveQuestion, kChangedQuestion}));
  EXPECT_EQ(ReadListBytes(), RecordBytes(LinesOfTheOtherCopy()));
  const std::optional<int> status = other.Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(form_->list_changed, 1);
}

// A backup or sync tool touches the file, or writes the same bytes anew: the question about a
// change by another program comes only when the bytes differ.
TEST_F(SaveRaceTest, TheChangedFileQuestionComesOnlyWhenTheBytesDiffer) {
  const std::vector<Line> lines = SampleLines(4);
  std::vector<Line> same_size = lines;
  same_size[2].demo_name = "Demo X";
  std::vector<Line> reordered = {lines[1], lines[0], lines[2], lines[3]};
  const struct {
    const char* what;
    std::function<void()> act;
    bool asked;
  } cases[] = {
      {"a new time stamp", [] {}, false},
      {"the same bytes in a new file renamed over it",
       [this] {
         const std::string copy = ListFile() + ".new";
         fs::copy_file(ListFile(), copy);
         fs::rename(copy, ListFile());
       },
       false},
      {"one name changed, the size kept", [this, &same_size] { WriteListFile(same_size); }, true},
      {"the lines reordered", [this, &reordered] { WriteListFile(reordered); }, true},
      {"a line added", [this] { WriteListFile(SampleLines(5)); }, true},
      {"removed", [this] { fs::remove(ListFile()); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteListFile(lines);
    boxes_.shown.clear();
    boxes_.answers.clear();
    Open();
    DeleteLine(*form_, 0);
    c.act();
    // Whatever happened, the file's time stamp is now another one.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, ListFile().c_str(), times, 0);

    boxes_.Answer(Answer::kYes);
    boxes_.Answer(Answer::kNo);
    const bool closed = Close();

    EXPECT_EQ(closed, !c.asked);
    std::vector<std::string> expected = {kSaveQuestion};
    if (c.asked) expected.push_back(kChangedQuestion);
    EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm), expected);
    if (closed) {
      EXPECT_EQ(ReadListBytes(), RecordBytes(Without(lines, {0})));
    }
    form_.reset();
  }
}

}  // namespace
}  // namespace discat::testing
