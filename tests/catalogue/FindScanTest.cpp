// The walk of find over a plain list: which record it stops at, which grid row that record has,
// and where a walk that finds nothing ends.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/FindScan.h"

namespace discat {
namespace {

struct Entry {
  std::string demo_name;
  std::string group;
  std::string comment;
  bool shown = true;
};

// "future" lies in different columns of different lines; entries 2 and 5 are hidden.
const std::vector<Entry> kEntries = {
    {"Second Reality", "Future Crew", "party winner"},
    {"Crystal Dream", "Triton", "future classic"},
    {"Future Land", "Future Crew", "future", false},
    {"FUTURE SHOCK", "Future Dreams", ""},
    {"Verses", "EMF", "future crew demo"},
    {"Future Hidden", "", "", false},
    {"Last", "Nobody", "nothing"},
};

class FindListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Entry& entry : kEntries) {
      ProductionRecord* record = list_.NewRecord();
      CopyLineTexts(*record, {entry.demo_name, entry.group, "", "", entry.comment});
      record->shown = entry.shown ? 1 : 0;
      list_.Add(record);
    }
  }

  ProductionList list_;
};

struct WalkCase {
  const char* name;
  std::string text;
  FindColumns columns;
  FindPosition from;
  bool found;
  FindPosition stop;
};

void PrintTo(const WalkCase& walk, std::ostream* out) {
  *out << walk.name;
}

class WalkToNextMatchTest : public FindListTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkToNextMatchTest, StopsAtTheNextShownMatchWithItsGridRow) {
  const WalkCase& walk = GetParam();
  const FindStep step = WalkToNextMatch(list_, walk.from, UpperCaseNeedle(walk.text), walk.columns);
  EXPECT_EQ(step.found, walk.found);
  EXPECT_EQ(step.position.index, walk.stop.index);
  EXPECT_EQ(step.position.row, walk.stop.row);
}

constexpr FindColumns kName{true, false, false};
constexpr FindColumns kGroup{false, true, false};
constexpr FindColumns kComment{false, false, true};
constexpr FindColumns kAll{true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Walks, WalkToNextMatchTest,
    ::testing::Values(
        WalkCase{"FirstShownMatchInTheName", "future", kName, {0, 0}, true, {3, 3}},
        WalkCase{"GroupOfTheFirstEntry", "future", kGroup, {0, 0}, true, {0, 1}},
        // Entry 2 matches in all three columns but is hidden: it is neither found nor counted.
        WalkCase{"HiddenEntryIsPassedAndNotCounted", "future", kComment, {2, 2}, true, {4, 4}},
        // A match in several columns is one match, at its own row.
        WalkCase{"SeveralColumnsOneMatch", "future", kAll, {2, 2}, true, {3, 3}},
        // After a match at entry 0 the walk goes on from entry 1, row 1.
        WalkCase{"GoesOnAfterAMatch", "future", kAll, {1, 1}, true, {1, 2}},
        // The rows count on from the row given, whatever it is.
        WalkCase{"RowsCountOnFromTheGivenRow", "verses", kName, {1, 10}, true, {4, 13}},
        // Nothing to the end: past the last entry, every shown entry from the start counted.
        WalkCase{"NothingFromTheTop", "amiga", kAll, {0, 0}, false, {7, 5}},
        WalkCase{"NothingMoreAfterTheLastMatch", "future", kName, {4, 3}, false, {7, 5}},
        WalkCase{"StartAtTheEnd", "future", kAll, {7, 5}, false, {7, 5}},
        // The list lost entries since the last step: the walk stays where it was.
        WalkCase{"StartBeyondTheEnd", "future", kAll, {9, 8}, false, {9, 8}},
        WalkCase{"NoColumnFindsNothing", "future", {}, {0, 0}, false, {7, 5}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(WalkToNextMatchOnEmptyListTest, FindsNothingAndStaysAtTheStart) {
  const ProductionList list;
  const FindStep step = WalkToNextMatch(list, {0, 0}, UpperCaseNeedle("demo"), {true, true, true});
  EXPECT_FALSE(step.found);
  EXPECT_EQ(step.position, (FindPosition{0, 0}));
}

// Stepping from match to match the way find does: each next walk starts after the last match.
TEST_F(FindListTest, SteppingVisitsEveryShownMatchInListOrder) {
  const UpperCaseNeedle text("future");
  std::vector<FindPosition> matches;
  FindPosition from;
  for (FindStep step = WalkToNextMatch(list_, from, text, kAll); step.found;
       step = WalkToNextMatch(list_, from, text, kAll)) {
    matches.push_back(step.position);
    from = {step.position.index + 1, step.position.row};
  }
  EXPECT_EQ(matches, (std::vector<FindPosition>{{0, 1}, {1, 2}, {3, 3}, {4, 4}}));
  EXPECT_EQ(CountShownRecords(list_, 4), 3);
  EXPECT_EQ(CountShownRecords(list_, 100), 5);
}

}  // namespace
}  // namespace discat
