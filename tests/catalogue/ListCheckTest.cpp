/*
 * Checks CheckListFile, which reads a list through a RecordReader and reports on it. It counts
 * whole records and the bytes after the last one. It also reports three kinds of finding: length
 * bytes over their limits, a changed last byte of a record, and non-zero bytes after a text. Each
 * finding has a count and the numbers of the first records found, counted from 1. The last test
 * draws random records to check that the check flags a record exactly when loading it and saving
 * it again would change its bytes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/ListCheck.h"
#include "catalogue/RecordImages.h"

namespace discat {
namespace {

namespace fs = std::filesystem;

// A record image as a save writes it: the texts go in as name, group, disk id, size and comment.
std::string Saved(std::string_view name, std::string_view comment) {
  RecordImage image;
  MakeSavedImage({name, "Group", "D1", "1K", comment}, image);
  return std::string(reinterpret_cast<const char*>(image), kRecordSize);
}

class ListCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep the path apart from other tests and runs sharing the
    // temporary folder.
    path_ = (fs::temp_directory_path() /
             ("discat-listcheck-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".lst"))
                .string();
  }
  void TearDown() override { fs::remove(path_); }

  ListCheck Check(const std::string& bytes) const {
    // The stream is a temporary, so it is flushed and closed before the reader opens the file.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    RecordReader reader(path_);
    return CheckListFile(reader);
  }

  std::string path_;
};

TEST_F(ListCheckTest, ASavedListIsClean) {
  // A second record with 80-character name and comment shows full-length texts still count as
  // clean; an empty file is clean too.
  const ListCheck check = Check(Saved("A", "") + Saved(std::string(80, 'n'), std::string(80, 'c')));
  EXPECT_EQ(check.records, 2);
  EXPECT_TRUE(check.Clean());
  EXPECT_TRUE(Check("").Clean());
}

TEST_F(ListCheckTest, FindsEachKindOfChange) {
  struct Case {
    std::string name;
    std::size_t offset;
    unsigned char byte;
    bool long_length;
    bool shown;
    bool after_text;
  };
  // Offsets 0, 162 and 183 hold the length bytes of the name, disk id and size. 82+5+3 lies three
  // bytes past the end of the group's five-letter text, and 285 is the record's last byte.
  const Case cases[] = {
      {"demo_name length above 80", 0, 81, true, false, false},
      {"disk_id length 255", 162, 255, true, false, false},
      {"size length above 20", 183, 21, true, false, false},
      {"a byte after the group's text", 82 + 5 + 3, 'x', false, false, true},
      {"the last byte of the comment field", 284, 1, false, false, true},
      {"last byte 0", 285, 0, false, true, false},
      {"last byte 2", 285, 2, false, true, false},
      {"a byte inside a text is no change", 1, 'Z', false, false, false},
  };
  for (const Case& c : cases) {
    std::string image = Saved("Name", "Comment");
    image[c.offset] = static_cast<char>(c.byte);
    // A clean record goes first, so the changed one is record 2, the number every finding must
    // list.
    const ListCheck check = Check(Saved("x", "") + image);
    EXPECT_EQ(check.long_lengths.count, c.long_length ? 1 : 0) << c.name;
    EXPECT_EQ(check.shown_bytes.count, c.shown ? 1 : 0) << c.name;
    EXPECT_EQ(check.bytes_after_text.count, c.after_text ? 1 : 0) << c.name;
    for (const CheckedRecords* found :
         {&check.long_lengths, &check.shown_bytes, &check.bytes_after_text}) {
      if (found->count > 0) {
        EXPECT_EQ(found->first, std::vector<long long>{2}) << c.name;
      }
    }
  }
}

TEST_F(ListCheckTest, CountsTrailingBytesAndListsTheFirstRecords) {
  std::string bytes;
  for (int i = 1; i <= 25; ++i) {
    std::string image = Saved("N", "");
    // The even records from 2 to 24 make 12 findings, but only the first ten are listed.
    if (i % 2 == 0) image[285] = 0;
    bytes += image;
  }
  const ListCheck check = Check(bytes + "abc");
  EXPECT_EQ(check.records, 25);
  EXPECT_EQ(check.trailing_bytes, 3);
  EXPECT_EQ(check.shown_bytes.count, 12);
  EXPECT_EQ(check.shown_bytes.first, (std::vector<long long>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  EXPECT_FALSE(check.Clean());
  // Five bytes are less than one record, so all five count as trailing and no record is read.
  EXPECT_EQ(Check("short").trailing_bytes, 5);
}

// The check agrees with the save itself: a record is found exactly when the image a save writes
// for what loading made of it differs from it.
TEST_F(ListCheckTest, AgreesWithTheSave) {
  std::mt19937 random(12345);
  int changed_count = 0;
  for (int i = 0; i < 2000; ++i) {
    RecordImage image;
    // Text lengths stay within each field's limits, 80 or 20, so every record starts as a valid
    // save.
    MakeSavedImage({std::string(random() % 81, 'a'), std::string(random() % 81, 'b'),
                    std::string(random() % 21, 'c'), std::string(random() % 21, 'd'),
                    std::string(random() % 81, 'e')},
                   image);
    // Most records get one byte anywhere set to a random value.
    if (random() % 4 != 0) image[random() % kRecordSize] = static_cast<unsigned char>(random());
    RecordImage saved;
    // What loading makes of the record, saved again; any byte that differs means the check must
    // flag it.
    MakeSavedImage(LoadedTexts(image), saved);
    const bool changed = std::memcmp(image, saved, kRecordSize) != 0;
    changed_count += changed;
    const ListCheck check = Check(std::string(reinterpret_cast<const char*>(image), kRecordSize));
    ASSERT_EQ(check.Clean(), !changed) << "record " << i;
  }
  // Enough changed records that both outcomes are exercised many times.
  EXPECT_GT(changed_count, 500);
}

}  // namespace
}  // namespace discat
