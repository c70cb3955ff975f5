/*
 * Tests the journal of list changes. Entries and a base (content hash, line count, list path) are
 * encoded and read back with ReadJournal. The tests check that whole entries survive a torn or
 * corrupted file, and that an entry whose index does not fit the list left by the earlier entries
 * ends the reading. ReplayJournal must redo inserts, edits, deletes and sorts on a ProductionList.
 * JournalWriter writes into a state folder. FindLeftJournals returns a journal only once its
 * writer is gone and no one else holds it. ReadBase rebuilds the list content the journal starts
 * from, even after the list file is replaced, and refuses a base whose hash no longer matches.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/Journal.h"
#include "catalogue/ListFile.h"
#include "support/TestFiles.h"

namespace discat {
namespace {

namespace fs = std::filesystem;

ProductionRecord RecordWith(const std::array<std::string, 5>& texts) {
  // Value-initialized, so the bytes that CopyLineTexts leaves unwritten are zero. shown is 1, so a
  // record's shown flag must also come back unchanged.
  ProductionRecord record{};
  CopyLineTexts(record, {texts[0], texts[1], texts[2], texts[3], texts[4]});
  record.shown = 1;
  return record;
}

// Texts longer than their fields, holding every byte of the code page between them.
std::array<std::string, 5> EveryByteTexts(int start) {
  // Five texts of 90 bytes each, counting up from start and wrapping at 256 through & 0xff. The
  // 450 bytes cover every byte value, and each text is longer than the field it goes into.
  std::array<std::string, 5> texts;
  int byte = start;
  for (std::string& text : texts) {
    for (int i = 0; i < 90; ++i) text += static_cast<char>(byte++ & 0xff);
  }
  return texts;
}

JournalBase Base(std::int64_t count) {
  // Only the hash, the count and the path are checked after reading. The time value is never
  // compared.
  return JournalBase{0x1234567890abcdefULL, count, 1'700'000'000, "/home/user/discs/discat.lst"};
}

// A session on a list of 3 lines: every kind of entry, texts cut to their fields.
std::vector<JournalEntry> Session() {
  // Against 3 lines: Insert(3) appends (4 lines), Edit(0) and the sort keep 4, Delete(1) leaves 3,
  // and Insert(0) gives 4 again. Four of the seven entries are inserts, an edit or a delete, and
  // three are sorts.
  return {JournalEntry::Insert(3, RecordWith(EveryByteTexts(0))),
          JournalEntry::Edit(0, RecordWith(EveryByteTexts(128))),
          JournalEntry::Sort(CompareByGroup),
          JournalEntry::Delete(1),
          JournalEntry::Insert(0, RecordWith({"", "", "", "", ""})),
          JournalEntry::Sort(CompareByDiskId),
          JournalEntry::Sort(CompareByName)};
}

// When ends is given, it receives the offset after the header and after each entry. ends[0] is the
// header size and ends[k] is where entry k - 1 stops.
std::string Encoded(const JournalBase& base, const std::vector<JournalEntry>& entries,
                    std::vector<std::size_t>* ends = nullptr) {
  std::string bytes = EncodeJournalHeader(base);
  if (ends) ends->push_back(bytes.size());
  for (const JournalEntry& entry : entries) {
    bytes += EncodeJournalEntry(entry);
    if (ends) ends->push_back(bytes.size());
  }
  return bytes;
}

std::vector<std::string> Names(const ProductionList& list) {
  std::vector<std::string> names;
  for (const ProductionRecord* record : list.Entries()) {
    names.emplace_back(record->demo_name.View());
  }
  return names;
}

void AddLines(ProductionList& list, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    ProductionRecord* record = list.NewRecord();
    *record = RecordWith({name, "group " + name, name, "", ""});
    list.Add(record);
  }
}

TEST(JournalTest, EntriesComeBackAsTheRecordHeldThem) {
  const std::vector<JournalEntry> entries = Session();
  // The texts written in came from EveryByteTexts, so comparing the entries checks that every byte
  // value survives the round trip.
  const std::optional<JournalContents> read = ReadJournal(Encoded(Base(3), entries));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->base.content_hash, Base(3).content_hash);
  EXPECT_EQ(read->base.record_count, 3);
  EXPECT_EQ(read->base.list_path, Base(3).list_path);
  EXPECT_EQ(read->entries, entries);
  EXPECT_FALSE(read->damaged);
  // 4 is the count of the session's inserts, edit and delete; the three sorts are left out.
  EXPECT_EQ(read->LineChanges(), 4);
  // The texts come back cut to 80 and 20 bytes, the sizes of those record fields.
  EXPECT_EQ(read->entries[0].texts[0].size(), 80u);
  EXPECT_EQ(read->entries[0].texts[2].size(), 20u);
  // A sort entry stores a key derived from the comparer it was given, here CompareByGroup.
  EXPECT_EQ(read->entries[2].key, SortKey::kGroup);
}

// A power cut during a write leaves any beginning of the file: only whole entries count, and
// the rest is said to be unreadable.
TEST(JournalTest, ATornJournalGivesTheWholeEntriesBeforeTheTear) {
  std::vector<std::size_t> ends;
  const std::string bytes = Encoded(Base(3), Session(), &ends);
  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    SCOPED_TRACE(size);
    const std::optional<JournalContents> read =
        ReadJournal(std::string_view(bytes).substr(0, size));
    if (size < ends[0]) {
      EXPECT_FALSE(read.has_value());
      continue;
    }
    ASSERT_TRUE(read.has_value());
    // whole counts the ends at or below size, minus one for the header. At size == ends[2],
    // upper_bound points past ends[2], giving 2 whole entries with no damage. At ends[2] + 1, it
    // still gives 2 but marks the journal damaged.
    const std::size_t whole =
        static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), size) - ends.begin()) -
        1;
    EXPECT_EQ(read->entries.size(), whole);
    EXPECT_EQ(read->good_size, ends[whole]);
    EXPECT_EQ(read->damaged, size != ends[whole]);
  }
}

TEST(JournalTest, ACorruptedByteEndsTheJournalAtItsEntry) {
  std::vector<std::size_t> ends;
  const std::string bytes = Encoded(Base(3), Session(), &ends);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    SCOPED_TRACE(at);
    std::string corrupted = bytes;
    // Flipping one bit at a time. A byte at offset ends[k] is the first byte of entry k, so
    // upper_bound gives k + 1, and k entries are kept. Any flip past the header marks the journal
    // damaged.
    corrupted[at] = static_cast<char>(corrupted[at] ^ 0x20);
    const std::optional<JournalContents> read = ReadJournal(corrupted);
    if (at < ends[0]) {
      EXPECT_FALSE(read.has_value());
      continue;
    }
    ASSERT_TRUE(read.has_value());
    const std::size_t entry =
        static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin()) - 1;
    EXPECT_EQ(read->entries.size(), entry);
    EXPECT_TRUE(read->damaged);
  }
}

TEST(JournalTest, UnknownVersionsAndOversizedOrMisfittingEntriesAreNotRead) {
  std::string other_version = EncodeJournalHeader(Base(3));
  other_version[8] = 2;
  EXPECT_FALSE(ReadJournal(other_version).has_value());
  EXPECT_FALSE(ReadJournal("not a journal at all").has_value());

  // An entry that says it is a megabyte long.
  std::string oversized = EncodeJournalHeader(Base(3)) + EncodeJournalEntry(Session()[3]);
  oversized += std::string("\x00\x00\x10\x00", 4) + std::string(100, 'x');
  // The delete before the oversized entry is kept; reading stops there and marks the journal
  // damaged.
  std::optional<JournalContents> read = ReadJournal(oversized);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->entries.size(), 1u);
  EXPECT_TRUE(read->damaged);

  // Whole entries whose indexes do not fit the list that the entries before them leave.
  for (const JournalEntry& misfit :
       {JournalEntry::Delete(3), JournalEntry::Edit(-1, RecordWith({})),
        JournalEntry::Insert(5, RecordWith({}))}) {
    // Delete(0) leaves 2 lines, so Delete(3), Edit(-1) and Insert(5) are all out of range. Reading
    // stops after one entry, and the trailing Delete(0) that would fit is not read.
    read =
        ReadJournal(Encoded(Base(3), {JournalEntry::Delete(0), misfit, JournalEntry::Delete(0)}));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->entries.size(), 1u);
    EXPECT_TRUE(read->damaged);
  }
}

TEST(JournalTest, ReplayDoesWhatTheCommandsDid) {
  ProductionList list;
  AddLines(list, {"b", "c", "a"});
  // Traced: b c a, then insert d gives b c a d, the sort gives a b c d, Delete(0) gives b c d,
  // Edit(1) gives b x d, and Insert(0) gives e b x d.
  ReplayJournal(list, {JournalEntry::Insert(3, RecordWith({"d", "", "", "", ""})),
                       JournalEntry::Sort(CompareByName), JournalEntry::Delete(0),
                       JournalEntry::Edit(1, RecordWith({"x", "", "", "", ""})),
                       JournalEntry::Insert(0, RecordWith({"e", "", "", "", ""}))});
  EXPECT_EQ(Names(list), (std::vector<std::string>{"e", "b", "x", "d"}));
  EXPECT_EQ(list.At(0)->shown, 1);
  EXPECT_EQ(list.At(1)->group.View(), "group b");
  EXPECT_EQ(list.At(2)->group.View(), "");  // an edit writes all five texts
}

class JournalWriterTest : public ::testing::Test {
 protected:
  std::string ListPath() const { return (list_folder_.Path() / "discat.lst").string(); }
  // Writes count raw record images as the list file and hashes the same images, so the base's hash
  // matches the file's content. The path goes through RealListPath, as FindLeftJournals is given.
  JournalBase ListBase(int count) {
    std::string bytes;
    ContentHash hash;
    for (int i = 0; i < count; ++i) {
      ProductionRecord record = RecordWith({"line " + std::to_string(i), "", "", "", ""});
      bytes.append(reinterpret_cast<const char*>(&record), kRecordSize);
      hash.Add(reinterpret_cast<const RecordImage&>(record));
    }
    test::WriteFile(ListPath(), bytes);
    return JournalBase{hash.Value(), count, 1'700'000'000, RealListPath(ListPath())};
  }
  std::vector<std::unique_ptr<LeftJournal>> Left() {
    return FindLeftJournals(state_.Path().string(), RealListPath(ListPath()));
  }

  test::TempFolder list_folder_;
  test::TempFolder state_;
};

TEST_F(JournalWriterTest, AJournalIsFoundOnlyOnceItsCopyNoLongerRuns) {
  const JournalBase base = ListBase(3);
  std::string path;
  {
    // The writer is scoped so that its end marks the journal as left behind.
    JournalWriter writer(state_.Path().string(), base);
    EXPECT_EQ(state_.Names(), std::vector<std::string>{});  // nothing before the first change
    for (const JournalEntry& entry : Session()) writer.Add(entry);
    writer.WaitUntilWritten();
    path = writer.Path();
    EXPECT_TRUE(fs::path(path).filename().string().starts_with(JournalNamePrefix(base.list_path)));
    EXPECT_EQ(Left().size(), 0u);  // its copy runs
  }
  // Found once the writer has gone out of scope.
  const auto left = Left();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->Path(), path);
  ASSERT_TRUE(left[0]->Contents().has_value());
  EXPECT_EQ(left[0]->Contents()->entries, Session());
  EXPECT_FALSE(left[0]->Contents()->damaged);
  // While this program looks at it, another start does not find it.
  EXPECT_EQ(Left().size(), 0u);

  // Another copy's save puts a new file in the list file's place; the content the journal starts
  // from is still there to replay onto.
  test::WriteFile(ListPath() + ".new", "other lines");
  // rename replaces the list file with other bytes. ReadBase must still give the three original
  // lines, so it does not read the current list file.
  fs::rename(ListPath() + ".new", ListPath());
  const std::unique_ptr<ProductionList> recovered = left[0]->ReadBase();
  ASSERT_NE(recovered, nullptr);
  EXPECT_EQ(Names(*recovered), (std::vector<std::string>{"line 0", "line 1", "line 2"}));
  // Discarding leaves the state folder empty, so no other file of this journal stays behind.
  left[0]->Discard();
  EXPECT_EQ(state_.Names(), std::vector<std::string>{});
}

// Where the journals lie on another file system than the list file, the list file is copied.
TEST_F(JournalWriterTest, OnAnotherFileSystemTheListFileIsCopied) {
  std::string pattern = "/dev/shm/discat-journal-test-XXXXXX";
  struct stat shm {};
  struct stat list_folder {};
  // The test needs /dev/shm on a device other than the list folder's; otherwise it is skipped.
  if (mkdtemp(pattern.data()) == nullptr || stat(pattern.c_str(), &shm) != 0 ||
      stat(list_folder_.Path().c_str(), &list_folder) != 0 || shm.st_dev == list_folder.st_dev) {
    GTEST_SKIP() << "no other file system at hand";
  }
  const JournalBase base = ListBase(2);
  {
    JournalWriter writer(pattern, base);
    writer.Add(JournalEntry::Delete(0));
    writer.WaitUntilWritten();
  }
  test::WriteFile(ListPath() + ".new", "other lines");
  fs::rename(ListPath() + ".new", ListPath());
  {
    // The list path is passed as stored in the base, already resolved by ListBase.
    const auto left = FindLeftJournals(pattern, base.list_path);
    ASSERT_EQ(left.size(), 1u);
    const std::unique_ptr<ProductionList> recovered = left[0]->ReadBase();
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(Names(*recovered), (std::vector<std::string>{"line 0", "line 1"}));
  }
  // The temporary folder in /dev/shm is not a TempFolder, so it is removed by hand.
  fs::remove_all(pattern);
}

TEST_F(JournalWriterTest, ANormalEndRemovesTheJournalAndJournalsOfOtherListsAreNotFound) {
  const JournalBase base = ListBase(2);
  JournalWriter writer(state_.Path().string(), base);
  writer.Add(JournalEntry::Delete(0));
  writer.WaitUntilWritten();
  JournalWriter other(state_.Path().string(),
                      JournalBase{1, 0, 0, RealListPath((list_folder_.Path() / "x.lst").string())});
  other.Add(JournalEntry::Sort(CompareByName));
  other.WaitUntilWritten();
  writer.Remove();
  // After Remove, the one file left in the state folder belongs to the other writer. Left() still
  // finds nothing, because that journal is for x.lst and its writer is alive.
  EXPECT_EQ(state_.Names().size(), 1u);  // the other list's journal
  EXPECT_EQ(Left().size(), 0u);
}

// The list file changed after the copy loaded it: the copy of the list file is not the content
// the journal starts from, and is not used.
TEST_F(JournalWriterTest, ABaseThatNoLongerHoldsTheContentIsNotUsed) {
  JournalBase base = ListBase(2);
  // One flipped bit makes the stored hash disagree with the list file, so ReadBase returns null.
  base.content_hash ^= 1;
  {
    JournalWriter writer(state_.Path().string(), base);
    writer.Add(JournalEntry::Delete(0));
    writer.WaitUntilWritten();
  }
  const auto left = Left();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->ReadBase(), nullptr);
}

TEST_F(JournalWriterTest, AFullDiskEndsTheJournalWithWholeEntriesOnly) {
  const JournalBase base = ListBase(1);
  const std::size_t header = EncodeJournalHeader(base).size();
  const std::size_t entry =
      EncodeJournalEntry(JournalEntry::Insert(0, RecordWith(EveryByteTexts(0)))).size();
  {
    JournalWriter writer(state_.Path().string(), base);
    {
      // The limit leaves 10 bytes past the first entry, too few for the second. Set() must
      // succeed, or the test proves nothing.
      const test::FileSizeLimit limit(header + entry + 10);
      ASSERT_TRUE(limit.Set());
      writer.Add(JournalEntry::Insert(0, RecordWith(EveryByteTexts(0))));
      writer.WaitUntilWritten();
      // The first entry fits, so the writer has not failed yet.
      EXPECT_FALSE(writer.Failed());
      writer.Add(JournalEntry::Insert(0, RecordWith(EveryByteTexts(1))));
      writer.WaitUntilWritten();
    }
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(writer.Failure(), "Disk full");
    writer.Add(JournalEntry::Delete(0));  // ignored from now on
    writer.WaitUntilWritten();
  }
  const auto left = Left();
  ASSERT_EQ(left.size(), 1u);
  ASSERT_TRUE(left[0]->Contents().has_value());
  // One entry and no damage: nothing of the second entry was left in the file.
  EXPECT_EQ(left[0]->Contents()->entries.size(), 1u);
  EXPECT_FALSE(left[0]->Contents()->damaged);
}

TEST_F(JournalWriterTest, AJournalThatCannotBeCreatedFails) {
  const JournalBase base = ListBase(1);
  test::WriteFile(state_.Path() / "file", "");
  // The state path runs through a regular file, so the journal cannot be created. Since nothing is
  // created before the first change, the failure shows only after Add.
  JournalWriter writer((state_.Path() / "file" / "discat").string(), base);
  writer.Add(JournalEntry::Delete(0));
  writer.WaitUntilWritten();
  EXPECT_TRUE(writer.Failed());
}

}  // namespace
}  // namespace discat
