#include <gtest/gtest.h>

#include <cstring>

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

// A raw file image may say more than a field holds: the copy keeps the field's first characters,
// with its length byte within the capacity, and leaves shown to its caller.
TEST(CopyFieldTest, RecordTextsAreCopiedEachCutToItsField) {
  ProductionRecord image;
  std::memset(&image, 'x', sizeof image);
  image.demo_name.length = 200;
  image.group.length = 3;
  image.disk_id.length = 255;
  image.size.length = 0;
  image.comment.length = 80;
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

}  // namespace
}  // namespace discat
