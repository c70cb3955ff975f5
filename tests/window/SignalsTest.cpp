// The end of the program from outside: SIGKILL in the middle of a save, and SIGTERM, SIGINT and
// SIGHUP during a save, while the program waits in its event loop, while a box is open, and
// while it waits for another copy's save. The list file is always whole, and no temporary file
// outlives the next start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/TerminationSignals.h"
#include "window/ChildProcess.h"
#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSaveQuestion = "Do you want to save current state of Discat?";
const std::string kWaiting = "  Waiting for another copy of Discat to finish saving discat.lst...";

const struct {
  int number;
  const char* name;
} kEndingSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// Enough lines for a save of several blocks, each of which the child's save delays.
constexpr int kLines = 10000;

class SignalsTest : public WindowTest {
 protected:
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename() != "discat.lst") names.push_back(entry.path().filename());
    }
    return names;
  }
  // The lines the child wrote after "saving" or "ready", up to its "end".
  static std::vector<std::string> LinesUntilEnd(ChildProcess& child) {
    std::vector<std::string> lines;
    for (std::string line = child.ReadLine(); !line.empty() && line != "end";
         line = child.ReadLine()) {
      lines.push_back(line);
    }
    return lines;
  }
  static void ExpectExitedCleanly(ChildProcess& child) {
    const std::optional<int> status = child.Wait();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    if (WIFEXITED(*status)) {
      EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
  }
};

std::vector<Line> WithoutTheFirst(std::vector<Line> lines) {
  lines.erase(lines.begin());
  return lines;
}

TEST_F(SignalsTest, ASaveKilledBeforeItsRenameKeepsTheFileAndTheNextStartRemovesItsLeftover) {
  WriteListFile(SampleLines(kLines));
  const std::string original = ReadListBytes();
  {
    ChildProcess child = ChildProcess::Role("slow-save", {ListFile()});
    ASSERT_EQ(child.ReadLine(), "saving");
    child.Signal(SIGKILL);
    const std::optional<int> status = child.Wait();
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFSIGNALED(*status));
  }
  EXPECT_EQ(ReadListBytes(), original);
  const std::vector<std::string> left = Leftovers();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with(".discat.lst."));
  EXPECT_GT(fs::file_size(folder_ / left[0]), 0u);

  Tmainform& restarted = Open();

  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(restarted.production_list->Count(), kLines);
  EXPECT_EQ(restarted.StatusBar1->Text(), "  Total lines : " + std::to_string(kLines));
}

TEST_F(SignalsTest, ASignalDuringASaveLetsItFinishThenEndsTheProgram) {
  for (const auto& signal : kEndingSignals) {
    SCOPED_TRACE(signal.name);
    WriteListFile(SampleLines(kLines));
    ChildProcess child = ChildProcess::Role("slow-save", {ListFile()});
    ASSERT_EQ(child.ReadLine(), "saving");
    child.Signal(signal.number);

    EXPECT_EQ(LinesUntilEnd(child), std::vector<std::string>{"box: " + kSaveQuestion});
    ExpectExitedCleanly(child);
    EXPECT_EQ(ReadListBytes(), RecordBytes(WithoutTheFirst(SampleLines(kLines))));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// As closing the window with nobody there to answer: no question, nothing saved.
TEST_F(SignalsTest, ASignalOutsideASaveEndsTheProgramWithoutAQuestionOrASave) {
  for (const auto& signal : kEndingSignals) {
    SCOPED_TRACE(signal.name);
    WriteListFile(SampleLines(5));
    const std::string original = ReadListBytes();
    ChildProcess child = ChildProcess::Role("idle-window", {ListFile()});
    ASSERT_EQ(child.ReadLine(), "ready");
    child.Signal(signal.number);

    EXPECT_EQ(LinesUntilEnd(child), std::vector<std::string>{});
    ExpectExitedCleanly(child);
    EXPECT_EQ(ReadListBytes(), original);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// The real box is open when the signal comes: it is dismissed as Esc would, which saves nothing.
TEST_F(SignalsTest, ASignalWhileTheSaveQuestionIsOpenDismissesItAndSavesNothing) {
  WriteListFile(SampleLines(5));
  const std::string original = ReadListBytes();
  ChildProcess child = ChildProcess::Role("save-question", {ListFile()});
  ASSERT_EQ(child.ReadLine(), "asking");
  child.Signal(SIGTERM);

  EXPECT_EQ(LinesUntilEnd(child), std::vector<std::string>{});
  ExpectExitedCleanly(child);
  EXPECT_EQ(ReadListBytes(), original);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// The program as it is started, not a test's window: main() installs the handling. Without a
// list file the start-up's error report is open, before the program's own event loop runs.
TEST_F(SignalsTest, TheProgramEndsCleanlyOnEachSignal) {
  for (const bool with_list_file : {true, false}) {
    for (const auto& signal : kEndingSignals) {
      SCOPED_TRACE(std::string(signal.name) + (with_list_file ? "" : " without a list file"));
      fs::remove(ListFile());
      if (with_list_file) WriteListFile(SampleLines(5));
      const std::string original = ReadListBytes();
      ChildProcess discat(ChildProcess::DiscatProgram(), {}, folder_.string());
      for (int i = 0; i < 2000 && !discat.Catches(signal.number); ++i) usleep(10000);
      ASSERT_TRUE(discat.Catches(signal.number));
      discat.Signal(signal.number);

      ExpectExitedCleanly(discat);
      EXPECT_EQ(fs::exists(ListFile()), with_list_file);
      EXPECT_EQ(ReadListBytes(), original);
      EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
  }
}

// A copy that waits for another copy's save stops waiting when it is ended, and saves nothing.
TEST_F(SignalsTest, ASignalEndsTheWaitForAnotherCopysSave) {
  WriteListFile(SampleLines(5));
  const std::string original = ReadListBytes();
  const toolkit::TerminationSignals ending;
  Open();
  CopyField(form_->production_list->At(0)->demo_name, std::string("Changed"));
  form_->list_changed = 1;
  ChildProcess other = ChildProcess::Role("hold-lock-and-save", {ListFile()});
  ASSERT_EQ(other.ReadLine(), "locked");
  form_->StatusBar1->OnTextSet([](std::string_view text) {
    if (text == kWaiting) raise(SIGTERM);
  });

  boxes_.Answer(toolkit::Answer::kYes);
  EXPECT_FALSE(Close());

  EXPECT_TRUE(toolkit::TerminationRequested());
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm), std::vector<std::string>{kSaveQuestion});
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{});
  EXPECT_EQ(ReadListBytes(), original);
  EXPECT_EQ(form_->list_changed, 1);
  other.WriteLine("go");
  EXPECT_EQ(other.ReadLine(), "saved");
}

}  // namespace
}  // namespace discat::testing
