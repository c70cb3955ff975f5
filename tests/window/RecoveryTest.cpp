// The journal of unsaved changes: sessions ended by SIGKILL are restored at the next start to
// exactly what a save at their last finished command would have written; a normal end removes
// the journal; a copy that runs keeps its own; a changed list file, a torn or corrupted journal
// and a full disk are each handled without losing or inventing a line.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalogue/Journal.h"
#include "window/ChildProcess.h"
#include "window/JournalSession.h"
#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSaveQuestion = "Do you want to save current state of Discat?";
const std::string kRestorePrefix = "Discat was not closed normally and kept ";
const std::string kRestoreEnd = " Do you want to restore them?";
const std::string kUnreadableRest = " The rest of its journal was unreadable.";

class RecoveryTest : public WindowTest {
 protected:
  // The journals of this test's list file that no running copy holds.
  std::size_t LeftJournals() const {
    return FindLeftJournals(JournalFolder(), RealListPath(ListFile())).size();
  }
  std::string JournalPath() const {
    form_->Journal()->WaitUntilWritten();
    return form_->Journal()->Path();
  }
  // Ends the window as a kill would: no closing, and the journal stays.
  void Kill() {
    if (form_->Journal() != nullptr) form_->Journal()->WaitUntilWritten();
    form_.reset();
  }
  void Step(const std::string& word, int step = 0) { RunSessionStep(*form_, word, step); }
  bool CloseAnswering(toolkit::Answer answer) {
    for (int i = 0; i < 3; ++i) boxes_.Answer(answer);
    const bool closed = Close();
    boxes_.answers.clear();
    return closed;
  }
  // Opens the window answering the start-up question.
  Tmainform& OpenAnswering(toolkit::Answer answer) {
    boxes_.shown.clear();
    boxes_.Answer(answer);
    Tmainform& form = Open();
    boxes_.answers.clear();
    return form;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ProductionRecord* record : form_->production_list->Entries()) {
      names.emplace_back(record->demo_name.View());
    }
    return names;
  }
};

// What the file holds after the first `steps` words of the session and a save at closing; the
// file as it was when no word changed a line.
std::string SavedAfter(const std::vector<Line>& lines, const std::vector<std::string>& words,
                       std::size_t steps) {
  TemporaryFolder folder;
  const std::string list = (folder.Path() / "discat.lst").string();
  test::WriteFile(list, RecordBytes(lines));
  ScriptedBoxes boxes;
  for (int i = 0; i < 3; ++i) boxes.Answer(toolkit::Answer::kYes);
  {
    Tmainform form(boxes, list);
    for (std::size_t step = 0; step < steps; ++step) {
      RunSessionStep(form, words[step], static_cast<int>(step));
    }
    WindowOf(form.Window()).close();
  }
  return test::ReadFile(list);
}

// Each session is killed after a random number of finished commands, then restarted, restored
// and saved; the file must be what a save right after that command would have written.
TEST_F(RecoveryTest, SessionsKilledAtRandomPointsAreRestoredToTheLastFinishedCommand) {
  const std::vector<std::string> sessions = {
      "e1 e2 i1 d3 e1",         "n i2 e1 g d1 k e2",          "d1 d1 d1 d1 d1 i1 i1",
      "f n u e3 g f k u d2 i4", "i1 e1 e1 i7 n d4 g e2 k d1", "n g k e5",
  };
  std::mt19937 random(20);
  const std::vector<Line> lines = EveryByteLines(6);
  for (const std::string& session : sessions) {
    const std::vector<std::string> words = SessionWords(session);
    const std::size_t kill_after =
        std::uniform_int_distribution<std::size_t>(1, words.size())(random);
    SCOPED_TRACE(session + " killed after " + std::to_string(kill_after));
    WriteListFile(lines);
    {
      ChildProcess child = ChildProcess::Role("journal-session", {ListFile(), session});
      for (std::size_t step = 0; step < kill_after; ++step) {
        ASSERT_EQ(child.ReadLine(), "done");
        if (step + 1 < kill_after) child.WriteLine("go");
      }
      child.Signal(SIGKILL);
      const std::optional<int> status = child.Wait();
      ASSERT_TRUE(status.has_value());
      ASSERT_TRUE(WIFSIGNALED(*status));
    }
    const std::string expected = SavedAfter(lines, words, kill_after);
    const bool lines_changed = expected != RecordBytes(lines);

    OpenAnswering(toolkit::Answer::kYes);
    EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm).size(), lines_changed ? 1u : 0u);
    EXPECT_EQ(form_->list_changed, lines_changed ? 1 : 0);
    ASSERT_TRUE(CloseAnswering(toolkit::Answer::kYes));
    EXPECT_EQ(ReadListBytes(), expected);
    EXPECT_EQ(LeftJournals(), 0u);
  }
}

TEST_F(RecoveryTest, TheQuestionTellsHowManyChangesAndNoDiscardsThem) {
  OpenWith(SampleLines(3));
  Step("e1");
  Step("n");
  Step("d2");
  Kill();

  Tmainform& form = OpenAnswering(toolkit::Answer::kNo);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  const ShownBox& box = boxes_.shown[0];
  EXPECT_EQ(box.kind, BoxKind::kConfirm);
  EXPECT_EQ(box.default_answer, toolkit::Answer::kYes);
  EXPECT_TRUE(box.text.starts_with(kRestorePrefix + "2 unsaved changes of discat.lst, made "))
      << box.text;
  EXPECT_TRUE(box.text.ends_with("." + kRestoreEnd)) << box.text;
  EXPECT_EQ(box.text.find(kUnreadableRest), std::string::npos);
  EXPECT_EQ(form.list_changed, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Demo 1", "Demo 2", "Demo 3"}));
  EXPECT_EQ(LeftJournals(), 0u);
  ASSERT_TRUE(Close());
  boxes_.shown.clear();
  Open();
  EXPECT_TRUE(boxes_.shown.empty());
}

// The end of the desktop session while the question is open dismisses it as Esc would; that is
// nobody's choice to discard the changes.
TEST_F(RecoveryTest, ASignalWhileTheQuestionIsOpenKeepsTheJournal) {
  OpenWith(SampleLines(3));
  Step("d1");
  Kill();
  {
    ChildProcess child = ChildProcess::Role("restore-question", {ListFile()});
    ASSERT_EQ(child.ReadLine(), "asking");
    child.Signal(SIGTERM);
    EXPECT_EQ(child.ReadLine(), "end");
    ASSERT_TRUE(child.Wait().has_value());
  }
  EXPECT_EQ(LeftJournals(), 1u);
  OpenAnswering(toolkit::Answer::kYes);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Demo 2", "Demo 3"}));
}

TEST_F(RecoveryTest, ANormalEndRemovesTheJournalAndAFailedSaveKeepsIt) {
  const struct {
    const char* name;
    const char* words;
    toolkit::Answer answer;
  } ends[] = {
      {"sorted only", "n", toolkit::Answer::kYes},
      {"changed, then No", "e1 n", toolkit::Answer::kNo},
      {"changed, then saved", "d1 i1", toolkit::Answer::kYes},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    OpenWith(SampleLines(3));
    for (const std::string& word : SessionWords(end.words)) Step(word);
    form_->Journal()->WaitUntilWritten();
    const std::string journal = JournalPath();
    EXPECT_TRUE(fs::exists(journal));
    ASSERT_TRUE(CloseAnswering(end.answer));
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(LeftJournals(), 0u);
  }

  OpenWith(SampleLines(3));
  Step("d1");
  form_->Journal()->WaitUntilWritten();
  {
    const test::FileSizeLimit limit(100);  // the save's two lines do not fit
    ASSERT_TRUE(limit.Set());
    ASSERT_FALSE(CloseAnswering(toolkit::Answer::kYes));
  }
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{"Disk full."});
  EXPECT_TRUE(fs::exists(JournalPath()));
  Kill();
  OpenAnswering(toolkit::Answer::kYes);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Demo 2", "Demo 3"}));
}

TEST_F(RecoveryTest, TheJournalOfACopyThatRunsIsNotOffered) {
  OpenWith(SampleLines(3));
  Step("d1");
  form_->Journal()->WaitUntilWritten();
  ScriptedBoxes second_boxes;
  second_boxes.Answer(toolkit::Answer::kYes);
  {
    Tmainform second(second_boxes, ListFile());
    EXPECT_TRUE(second_boxes.shown.empty());
    EXPECT_EQ(second.production_list->Count(), 3);
    // The second copy's own change has a journal of its own.
    RunSessionStep(second, "d3", 0);
    second.Journal()->WaitUntilWritten();
    EXPECT_NE(second.Journal()->Path(), JournalPath());
  }
  form_.reset();
  EXPECT_EQ(LeftJournals(), 2u);
}

TEST_F(RecoveryTest, AChangedListFileKeepsTheRecoveredCatalogueAsAFileOfItsOwn) {
  OpenWith(SampleLines(3));
  Step("e2", 0);
  Step("i1", 1);
  Step("g", 2);
  Kill();
  const std::string expected = SavedAfter(SampleLines(3), {"e2", "i1", "g"}, 3);
  // Another copy saved since, which puts a new file in the list file's place; and a file of the
  // first name is there already.
  test::WriteFile(folder_ / "new.lst", RecordBytes(SampleLines(2)));
  fs::rename(folder_ / "new.lst", ListFile());
  test::WriteFile(folder_ / "discat-recovered.lst", "not to be overwritten");

  OpenAnswering(toolkit::Answer::kYes);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, BoxKind::kConfirm);
  EXPECT_TRUE(boxes_.shown[0].text.ends_with(
      "but discat.lst was changed by another program since, so they cannot be restored onto "
      "it. Do you want to keep the recovered catalogue as discat-recovered-2.lst?"))
      << boxes_.shown[0].text;
  EXPECT_EQ(test::ReadFile(folder_ / "discat-recovered-2.lst"), expected);
  EXPECT_EQ(test::ReadFile(folder_ / "discat-recovered.lst"), "not to be overwritten");
  EXPECT_EQ(ReadListBytes(), RecordBytes(SampleLines(2)));
  EXPECT_EQ(form_->production_list->Count(), 2);
  EXPECT_EQ(form_->list_changed, 0);
  EXPECT_EQ(LeftJournals(), 0u);
}

// Another program rewrote the list file in place: the content the changes were made on is gone,
// so they are kept aside, and nothing is replayed or written.
TEST_F(RecoveryTest, ChangesWhoseCatalogueIsLostAreKeptAsideAndNothingIsWritten) {
  OpenWith(SampleLines(3));
  Step("d1");
  const std::string journal = JournalPath();
  Kill();
  WriteListFile(SampleLines(2));

  OpenAnswering(toolkit::Answer::kYes);
  ASSERT_EQ(boxes_.Texts(BoxKind::kInformation).size(), 1u);
  EXPECT_TRUE(boxes_.Texts(BoxKind::kInformation)[0].ends_with(
      "but discat.lst was changed by another program since and the catalogue they were made on "
      "is lost, so they cannot be restored. They are kept in " +
      journal + ".unreadable."))
      << boxes_.Texts(BoxKind::kInformation)[0];
  EXPECT_TRUE(boxes_.Texts(BoxKind::kConfirm).empty());
  EXPECT_EQ(temporary_.Names(), std::vector<std::string>{"discat.lst"});
  EXPECT_EQ(ReadListBytes(), RecordBytes(SampleLines(2)));
  EXPECT_EQ(form_->list_changed, 0);
  EXPECT_TRUE(fs::exists(journal + ".unreadable"));
  EXPECT_EQ(LeftJournals(), 0u);
}

// The power cut came while the last entry was written, or a byte of an entry went bad: what came
// before it is offered, and the box says that the rest was unreadable.
TEST_F(RecoveryTest, ATornOrCorruptedJournalOffersWhatCameBeforeTheDamage) {
  const struct {
    const char* name;
    bool corrupt;
  } damages[] = {{"torn", false}, {"corrupted", true}};
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    OpenWith(SampleLines(3));
    Step("d1");
    form_->Journal()->WaitUntilWritten();
    const std::uintmax_t first_entry_end = fs::file_size(JournalPath());
    Step("d1");
    const std::string journal = JournalPath();
    Kill();
    std::string bytes = test::ReadFile(journal);
    if (damage.corrupt) {
      bytes[first_entry_end + 6] ^= 0x01;
    } else {
      bytes.resize(bytes.size() - 3);
    }
    test::WriteFile(journal, bytes);

    OpenAnswering(toolkit::Answer::kYes);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_TRUE(boxes_.shown[0].text.starts_with(kRestorePrefix + "1 unsaved change of"));
    EXPECT_TRUE(boxes_.shown[0].text.ends_with(kUnreadableRest + kRestoreEnd));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Demo 2", "Demo 3"}));
    EXPECT_EQ(form_->list_changed, 1);
    ASSERT_TRUE(CloseAnswering(toolkit::Answer::kYes));
    EXPECT_EQ(ReadListBytes(), RecordBytes({SampleLines(3)[1], SampleLines(3)[2]}));
  }
}

TEST_F(RecoveryTest, AJournalWithNothingReadableIsSetAsideAndNothingIsApplied) {
  OpenWith(SampleLines(3));
  Step("d1");
  const std::string journal = JournalPath();
  Kill();
  std::string bytes = test::ReadFile(journal);
  bytes[0] = 'X';
  test::WriteFile(journal, bytes);

  OpenAnswering(toolkit::Answer::kYes);
  EXPECT_EQ(boxes_.Texts(BoxKind::kInformation),
            std::vector<std::string>{
                "Discat was not closed normally and kept unsaved changes of discat.lst, but they "
                "could not be read. They are kept in " +
                journal + ".unreadable."});
  EXPECT_EQ(form_->production_list->Count(), 3);
  EXPECT_EQ(form_->list_changed, 0);
  EXPECT_TRUE(fs::exists(journal + ".unreadable"));
  EXPECT_EQ(LeftJournals(), 0u);
}

// A full disk for the journal: the user is told once, and the work goes on.
TEST_F(RecoveryTest, AJournalThatCannotBeWrittenIsToldOnceAndTheWorkGoesOn) {
  OpenWith(SampleLines(4));
  {
    const test::FileSizeLimit limit(20);
    ASSERT_TRUE(limit.Set());
    Step("d1", 0);
    form_->Journal()->WaitUntilWritten();
    Step("d1", 1);
    Step("e1", 2);
    Step("n", 3);
  }
  EXPECT_EQ(boxes_.Texts(BoxKind::kInformation),
            std::vector<std::string>{"Discat cannot write its journal of unsaved changes (Disk "
                                     "full). Your changes are not protected against a crash "
                                     "until they are saved."});
  EXPECT_EQ(form_->production_list->Count(), 2);
  ASSERT_TRUE(CloseAnswering(toolkit::Answer::kYes));
  EXPECT_EQ(ReadListBytes(), SavedAfter(SampleLines(4), {"d1", "d1", "e1", "n"}, 4));
}

}  // namespace
}  // namespace discat::testing
