#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/ProductionList.h"

namespace discat {
namespace {

TEST(ProductionListTest, IndexesOutsideTheListFailAndChangeNothing) {
  ProductionList list;
  std::vector<ProductionRecord*> records;
  for (int i = 0; i < 5; ++i) {
    records.push_back(list.NewRecord());
    list.Add(records.back());
  }
  for (const long long index : {5LL, -1LL}) {
    try {
      list.At(index);
      FAIL() << index;
    } catch (const ListIndexError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  EXPECT_THROW(list.Remove(5), ListIndexError);
  EXPECT_THROW(list.Insert(6, list.NewRecord()), ListIndexError);
  EXPECT_EQ(list.Count(), 5);
  ProductionRecord* appended = list.NewRecord();
  list.Insert(5, appended);  // inserting at the count appends
  EXPECT_EQ(list.At(5), appended);
  list.Remove(0);
  EXPECT_EQ(list.At(0), records[1]);
}

TEST(ProductionListTest, FreedRecordsAreReusedAndComeBackZeroed) {
  ProductionList list;
  ProductionRecord* record = list.NewRecord();
  record->shown = 1;
  CopyField(record->comment, "text");
  list.FreeRecord(record);
  ProductionRecord* again = list.NewRecord();
  EXPECT_EQ(again, record);
  EXPECT_EQ(again->comment.length, 0);
  EXPECT_EQ(again->shown, 0);
}

// Runs of new records lie side by side, zero, within one block: a run never crosses into the
// next block, and single records still come after them.
TEST(ProductionListTest, NewRecordsComeInZeroRunsSideBySide) {
  ProductionList list;
  EXPECT_TRUE(list.NewRecords(0).empty());
  std::size_t taken = 0;
  ProductionRecord* expected_start = nullptr;
  int shorter_runs = 0;
  while (taken < 200000) {
    const std::span<ProductionRecord> run = list.NewRecords(1024);
    ASSERT_FALSE(run.empty());
    ASSERT_LE(run.size(), 1024u);
    if (run.size() < 1024) ++shorter_runs;
    // After a full run the next one follows it; a shorter one ends its block.
    if (expected_start != nullptr) {
      EXPECT_EQ(run.data(), expected_start);
    }
    for (const ProductionRecord& record : run) {
      ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(&record), sizeof record),
                std::string(kRecordSize, '\0'));
    }
    std::memset(run.data(), 'x', run.size_bytes());
    expected_start = run.size() == 1024 ? run.data() + run.size() : nullptr;
    taken += run.size();
  }
  EXPECT_GE(shorter_runs, 2);  // 200,000 records fill more than two blocks
  ProductionRecord* single = list.NewRecord();
  EXPECT_EQ(single->demo_name.length, 0);
}

TEST(CopyFieldTest, KeepsAtMostTheCapacityAndLeavesTheRestAlone) {
  ShortString<20> field;
  std::memset(field.chars, 'z', sizeof field.chars);
  CopyField(field, std::string(30, 'a'));
  EXPECT_EQ(field.length, 20);
  EXPECT_EQ(field.View(), std::string(20, 'a'));
  CopyField(field, "bc");
  EXPECT_EQ(field.View(), "bc");
  EXPECT_EQ(field.chars[2], 'a');  // bytes after the text are not touched
  field.length = 255;              // a raw file image may say more than the field holds
  EXPECT_EQ(field.View().size(), 20u);
}

// A record image as a file from elsewhere may hold it: every byte 'x', two length bytes above
// their fields' capacities, one empty text and one full.
ProductionRecord OverlongImage() {
  ProductionRecord image;
  std::memset(&image, 'x', sizeof image);
  image.demo_name.length = 200;
  image.group.length = 3;
  image.disk_id.length = 255;
  image.size.length = 0;
  image.comment.length = 80;
  return image;
}

// A raw file image may say more than a field holds: the copy keeps the field's first characters,
// with its length byte within the capacity, and leaves shown to its caller.
TEST(CopyFieldTest, RecordTextsAreCopiedEachCutToItsField) {
  ProductionRecord image = OverlongImage();
  ProductionRecord copy;
  std::memset(&copy, 0, sizeof copy);
  CopyRecordTexts(copy, image);
  EXPECT_EQ(copy.demo_name.length, 80);
  EXPECT_EQ(copy.demo_name.View(), std::string(80, 'x'));
  EXPECT_EQ(copy.group.View(), "xxx");
  EXPECT_EQ(copy.disk_id.length, 20);
  EXPECT_EQ(copy.size.View(), "");
  EXPECT_EQ(copy.comment.View(), std::string(80, 'x'));
  EXPECT_EQ(copy.shown, 0);
}

// A record read whole from the file holds what copying each text into a new record would: every
// length byte within its field, zeros after every text, shown left to its caller.
TEST(CopyFieldTest, KeptRecordTextsAreThoseACopyIntoANewRecordGives) {
  ProductionRecord image = OverlongImage();
  image.shown = 7;
  ProductionRecord copy;
  std::memset(&copy, 0, sizeof copy);
  CopyRecordTexts(copy, image);
  copy.shown = 7;
  KeepRecordTexts(image);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&image), sizeof image),
            std::string_view(reinterpret_cast<const char*>(&copy), sizeof copy));
}

}  // namespace
}  // namespace discat
