#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/SortOrders.h"
#include "codepage/CodePage1250.h"

namespace discat {
namespace {

// The sort written down step by step, with a real recursive call into the left part and a loop
// over the right one. SortList must make the same comparisons and swaps in the same order.
void ReferenceSortRange(std::vector<ProductionRecord*>& a, int l, int r, Comparison compare) {
  while (true) {
    int i = l;
    int j = r;
    const ProductionRecord* p = a[(l + r) / 2];
    do {
      while (compare(*a[i], *p) < 0) i = i + 1;
      while (compare(*a[j], *p) > 0) j = j - 1;
      if (i <= j) {
        std::swap(a[i], a[j]);
        i = i + 1;
        j = j - 1;
      }
    } while (i <= j);
    if (l < j) ReferenceSortRange(a, l, j, compare);
    l = i;
    if (!(i < r)) return;
  }
}

void ReferenceSort(std::vector<ProductionRecord*>& entries, Comparison compare) {
  if (entries.empty()) return;
  ReferenceSortRange(entries, 0, static_cast<int>(entries.size()) - 1, compare);
}

// Every call of a comparison made through Logged<...>, as (first, second).
std::vector<std::pair<const ProductionRecord*, const ProductionRecord*>> comparison_log;

template <Comparison kCompare>
int Logged(const ProductionRecord& first, const ProductionRecord& second) {
  comparison_log.emplace_back(&first, &second);
  return kCompare(first, second);
}

// The three sort keys of a record; the ones a test leaves out are empty.
struct Keys {
  std::string_view demo_name = "";
  std::string_view group = "";
  std::string_view disk_id = "";
};

ProductionRecord MakeRecord(const Keys& keys) {
  ProductionRecord record{};
  CopyLineTexts(record, {keys.demo_name, keys.group, keys.disk_id, "", ""});
  record.shown = 1;
  return record;
}

// A catalogue whose records remember the order in which they were added, numbered from 1.
class Catalogue {
 public:
  ProductionRecord* Add(const Keys& keys) {
    ProductionRecord* record = list_.NewRecord();
    *record = MakeRecord(keys);
    list_.Add(record);
    added_.push_back(record);
    return record;
  }
  // The same key in all three fields, so that every order sees it.
  ProductionRecord* AddKey(std::string_view key) { return Add({key, key, key}); }

  ProductionList& List() { return list_; }
  std::vector<ProductionRecord*>& Entries() { return list_.Entries(); }

  // The numbers of the records in list order.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const ProductionRecord* entry : list_.Entries()) {
      numbers.push_back(
          static_cast<int>(std::find(added_.begin(), added_.end(), entry) - added_.begin()) + 1);
    }
    return numbers;
  }

 private:
  ProductionList list_;
  std::vector<ProductionRecord*> added_;
};

struct NamedComparison {
  const char* name;
  Comparison compare;
  Comparison logged;
};

const NamedComparison kComparisons[] = {
    {"CompareByName", CompareByName, Logged<CompareByName>},
    {"CompareByGroup", CompareByGroup, Logged<CompareByGroup>},
    {"CompareByDiskId", CompareByDiskId, Logged<CompareByDiskId>},
};

// ---- The comparisons ----------------------------------------------------------------------

struct ComparisonCase {
  const char* what;
  Comparison compare;
  Keys first;
  Keys second;
  int expected;
};

void PrintTo(const ComparisonCase& c, std::ostream* out) {
  *out << c.what;
}

class ComparisonTest : public testing::TestWithParam<ComparisonCase> {};

// The result is exactly -1, 0 or +1, and swapping the records negates it.
TEST_P(ComparisonTest, GivesExactlyTheExpectedResultBothWays) {
  const ComparisonCase& c = GetParam();
  const ProductionRecord first = MakeRecord(c.first);
  const ProductionRecord second = MakeRecord(c.second);
  EXPECT_EQ(c.compare(first, second), c.expected);
  EXPECT_EQ(c.compare(second, first), -c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SortOrdersTest, ComparisonTest,
    testing::Values(
        ComparisonCase{"name: same", CompareByName, {"alpha"}, {"alpha"}, 0},
        ComparisonCase{"name: case ignored", CompareByName, {"alpha"}, {"ALPHA"}, 0},
        ComparisonCase{"name: Zeta after alpha", CompareByName, {"Zeta"}, {"alpha"}, 1},
        ComparisonCase{"name: digit before letter", CompareByName, {"9 fingers"}, {"a"}, -1},
        ComparisonCase{"name: blank before digit", CompareByName, {" z"}, {"0"}, -1},
        ComparisonCase{"name: prefix first", CompareByName, {"Dem"}, {"demo"}, -1},
        ComparisonCase{"name: empty first", CompareByName, {""}, {"\x01"}, -1},
        ComparisonCase{"name: both empty", CompareByName, {""}, {""}, 0},
        ComparisonCase{"name: first difference decides", CompareByName, {"abz"}, {"aca"}, -1},
        ComparisonCase{"name: accented after ASCII", CompareByName, {"\xC1"}, {"z"}, 1},
        ComparisonCase{"name: byte 128 after 127", CompareByName, {"\x80"}, {"\x7F"}, 1},
        ComparisonCase{"name: accented case ignored", CompareByName, {"\xB9"}, {"\xA5"}, 0},
        ComparisonCase{"name: bytes unsigned", CompareByName, {"\xFF"}, {"\x01"}, 1},
        // Upper-cased 'a' (0x41) sorts before '_' (0x5F), though 'a' itself is 0x61.
        ComparisonCase{"name: compared upper-cased", CompareByName, {"a"}, {"_"}, -1},
        ComparisonCase{"name: group not looked at", CompareByName, {"x", "b"}, {"x", "a"}, 0},
        ComparisonCase{"group: decides first", CompareByGroup, {"a", "beta"}, {"z", "alpha"}, 1},
        ComparisonCase{
            "group: case ignored, name decides", CompareByGroup, {"y", "Alpha"}, {"X", "alpha"}, 1},
        ComparisonCase{"group: both equal", CompareByGroup, {"ABC", "g"}, {"abc", "G"}, 0},
        ComparisonCase{"group: empty first", CompareByGroup, {"z", ""}, {"a", "a"}, -1},
        ComparisonCase{
            "group: disk not looked at", CompareByGroup, {"x", "g", "1"}, {"x", "g", "2"}, 0},
        ComparisonCase{"disk: 10 before 9", CompareByDiskId, {"", "", "10"}, {"", "", "9"}, -1},
        ComparisonCase{"disk: 9 before 90", CompareByDiskId, {"", "", "9"}, {"", "", "90"}, -1},
        ComparisonCase{"disk: A1 before B2", CompareByDiskId, {"", "", "A1"}, {"", "", "B2"}, -1},
        ComparisonCase{"disk: B2 before a1", CompareByDiskId, {"", "", "B2"}, {"", "", "a1"}, -1},
        ComparisonCase{"disk: case matters", CompareByDiskId, {"", "", "a1"}, {"", "", "A1"}, 1},
        ComparisonCase{"disk: empty first", CompareByDiskId, {"", "", ""}, {"", "", "0"}, -1},
        ComparisonCase{"disk: same", CompareByDiskId, {"a", "", "D7"}, {"b", "", "D7"}, 0},
        ComparisonCase{
            "disk: accented not folded", CompareByDiskId, {"", "", "\xB9"}, {"", "", "\xA5"}, 1}));

// ---- Orders of records with equal keys ----------------------------------------------------

struct EqualKeysCase {
  std::vector<std::string_view> keys;
  std::vector<int> expected;
};

class EqualKeysTest : public testing::TestWithParam<EqualKeysCase> {};

TEST_P(EqualKeysTest, ComeOutInTheOrderOfTheSortSteps) {
  for (const NamedComparison& comparison : kComparisons) {
    Catalogue catalogue;
    for (std::string_view key : GetParam().keys) catalogue.AddKey(key);
    SortList(catalogue.List(), comparison.compare);
    EXPECT_EQ(catalogue.Numbers(), GetParam().expected) << comparison.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SortOrdersTest, EqualKeysTest,
    testing::Values(EqualKeysCase{{"k", "k"}, {2, 1}}, EqualKeysCase{{"k", "k", "k"}, {3, 2, 1}},
                    EqualKeysCase{{"k", "k", "k", "k"}, {3, 4, 1, 2}},
                    EqualKeysCase{{"k", "k", "k", "k", "k"}, {4, 5, 3, 1, 2}},
                    EqualKeysCase{{"b", "a", "b", "a", "c", "a"}, {4, 2, 6, 1, 3, 5}}));

TEST(SortOrdersTest, SortingTwoEqualRecordsTwiceRestoresTheirOrder) {
  Catalogue catalogue;
  catalogue.Add({"alpha"});
  catalogue.Add({"ALPHA"});
  SortList(catalogue.List(), CompareByName);
  EXPECT_EQ(catalogue.Numbers(), (std::vector<int>{2, 1}));
  SortList(catalogue.List(), CompareByName);
  EXPECT_EQ(catalogue.Numbers(), (std::vector<int>{1, 2}));
}

TEST(SortOrdersTest, EmptyListMakesNoComparison) {
  Catalogue catalogue;
  comparison_log.clear();
  SortList(catalogue.List(), Logged<CompareByName>);
  EXPECT_TRUE(comparison_log.empty());
  EXPECT_EQ(catalogue.List().Count(), 0);
}

TEST(SortOrdersTest, SingleRecordIsComparedWithItselfAndStays) {
  Catalogue catalogue;
  const ProductionRecord* only = catalogue.Add({"only"});
  comparison_log.clear();
  SortList(catalogue.List(), Logged<CompareByName>);
  ASSERT_EQ(catalogue.List().Count(), 1);
  EXPECT_EQ(catalogue.List().At(0), only);
  ASSERT_FALSE(comparison_log.empty());
  for (const auto& [first, second] : comparison_log) {
    EXPECT_EQ(first, only);
    EXPECT_EQ(second, only);
  }
}

TEST(SortOrdersTest, GroupOrderDecidesByNameWithinEqualGroups) {
  Catalogue catalogue;
  catalogue.Add({"x", "beta"});
  catalogue.Add({"y", "Alpha"});
  catalogue.Add({"X", "alpha"});
  SortList(catalogue.List(), CompareByGroup);
  EXPECT_EQ(catalogue.Numbers(), (std::vector<int>{3, 2, 1}));
}

TEST(SortOrdersTest, DiskIdOrderIsOrdinalAndCaseSensitive) {
  Catalogue catalogue;
  for (std::string_view id : {"a1", "90", "B2", "9", "", "A1", "10"}) catalogue.Add({"", "", id});
  SortList(catalogue.List(), CompareByDiskId);
  EXPECT_EQ(catalogue.Numbers(), (std::vector<int>{5, 7, 4, 2, 6, 3, 1}));
}

TEST(SortOrdersTest, SortingMovesPointersOnlyAndLeavesRecordsUnchanged) {
  Catalogue catalogue;
  ProductionRecord* zeta = catalogue.Add({"Zeta", "g", "1"});
  ProductionRecord* alpha = catalogue.Add({"alpha", "g", "2"});
  zeta->shown = 0;
  const ProductionRecord zeta_before = *zeta;
  SortList(catalogue.List(), CompareByName);
  EXPECT_EQ(catalogue.List().At(0), alpha);
  EXPECT_EQ(catalogue.List().At(1), zeta);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(zeta), sizeof *zeta),
            std::string_view(reinterpret_cast<const char*>(&zeta_before), sizeof zeta_before));
}

// ---- Against the step-by-step reference ---------------------------------------------------

std::string RandomKey(std::mt19937& random) {
  // Few letters in both cases, so that many keys are equal and case folding matters.
  constexpr std::string_view kLetters = "aAbB\xB9\xA5";
  std::string key(random() % 3, ' ');
  for (char& c : key) c = kLetters[random() % kLetters.size()];
  return key;
}

// Sorts a copy of the entries with the reference and the catalogue with SortList, logging both,
// and expects the same comparisons in the same order and the same result; then the same again
// from the same start for SortList under a control whose stop flag is never set.
void ExpectSameAsReference(Catalogue& catalogue, const NamedComparison& comparison) {
  const std::vector<ProductionRecord*> before = catalogue.Entries();
  std::vector<ProductionRecord*> expected = before;
  comparison_log.clear();
  ReferenceSort(expected, comparison.logged);
  const auto expected_log = comparison_log;

  comparison_log.clear();
  SortList(catalogue.List(), comparison.logged);
  EXPECT_EQ(catalogue.Entries(), expected) << comparison.name;
  EXPECT_TRUE(comparison_log == expected_log) << comparison.name;

  catalogue.Entries() = before;
  const std::atomic<bool> never_set{false};
  comparison_log.clear();
  EXPECT_TRUE(SortList(catalogue.List(), comparison.logged, SortControl{&never_set}));
  EXPECT_EQ(catalogue.Entries(), expected) << comparison.name << " under a control";
  EXPECT_TRUE(comparison_log == expected_log) << comparison.name << " under a control";
}

TEST(SortOrdersTest, MakesTheSameComparisonsAndOrderAsTheStepByStepSort) {
  std::mt19937 random(286);
  for (int round = 0; round < 300; ++round) {
    const int count = static_cast<int>(random() % 60);
    for (const NamedComparison& comparison : kComparisons) {
      Catalogue catalogue;
      for (int n = 0; n < count; ++n) {
        const std::string name = RandomKey(random);
        const std::string group = RandomKey(random);
        const std::string disk = RandomKey(random);
        catalogue.Add({name, group, disk});
      }
      ExpectSameAsReference(catalogue, comparison);
    }
  }
}

// ---- Large and unlucky inputs ---------------------------------------------------------------

std::string DiskNumber(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%07d", number);
  return text;
}

void ExpectSorted(Catalogue& catalogue, Comparison compare) {
  const std::vector<ProductionRecord*>& entries = catalogue.Entries();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    ASSERT_LE(compare(*entries[i - 1], *entries[i]), 0) << "at " << i;
  }
}

TEST(SortOrdersTest, SortsALargeRandomCatalogue) {
  constexpr int kCount = 200000;
  std::mt19937 random(1);
  Catalogue catalogue;
  for (int n = 0; n < kCount; ++n) {
    const std::string name = DiskNumber(static_cast<int>(random() % 50000));
    catalogue.Add({name, name.substr(0, 3), name});
  }
  std::vector<ProductionRecord*> before = catalogue.Entries();
  for (const NamedComparison& comparison : kComparisons) {
    SortList(catalogue.List(), comparison.compare);
    ExpectSorted(catalogue, comparison.compare);
  }
  std::vector<ProductionRecord*> after = catalogue.Entries();
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

// Enough entries for a part of the sort to go to the second thread, with few different keys so
// that the order of equal keys shows any step taken differently.
TEST(SortOrdersTest, ASecondThreadGivesTheOrderOfTheStepByStepSort) {
  constexpr int kCount = 300000;
  std::mt19937 random(13);
  Catalogue catalogue;
  for (int n = 0; n < kCount; ++n) {
    const std::string key = DiskNumber(static_cast<int>(random() % 5000));
    catalogue.Add({key.substr(2), key.substr(0, 4), key.substr(3)});
  }
  const std::vector<ProductionRecord*> before = catalogue.Entries();
  for (const Comparison compare : {CompareByName, CompareByGroup, CompareByDiskId}) {
    std::vector<ProductionRecord*> expected = before;
    ReferenceSort(expected, compare);
    catalogue.Entries() = before;
    SortList(catalogue.List(), compare);
    EXPECT_TRUE(catalogue.Entries() == expected);
    catalogue.Entries() = before;
    const std::atomic<bool> never_set{false};
    EXPECT_TRUE(SortList(catalogue.List(), compare, SortControl{&never_set}));
    EXPECT_TRUE(catalogue.Entries() == expected) << "under a control";
  }
}

// ---- The catalogue's own orders against the step-by-step reference ------------------------
//
// The three orders sort by the ranks of their keys rather than by calling the comparison; the
// reference calls it, so any comparison that the ranks answer differently shows as another order.

// Keys drawn from a few stems of 0 to 80 bytes, cut at random lengths, so that many keys are
// equal and many more share long starts, ending just before, at and after every multiple of
// seven and fifteen bytes.
std::string SharedStartKey(std::mt19937& random) {
  static const std::string kStems[] = {
      std::string(80, 'a'),
      std::string(80, 'A'),
      std::string(79, 'a') + 'b',
      std::string(40, '\xB9') + std::string(40, '\xA5'),
      std::string(80, '\0'),
      "Demoscene Party Invitation 1995 Demoscene Party Invitation 1996 Demoscene Party"};
  const std::string& stem = kStems[random() % std::size(kStems)];
  return stem.substr(0, random() % (stem.size() + 1));
}

// Keys of every byte of the code page, NUL and 255 included, with upper- and lower-case letters
// of the same character, so that the upper-casing table decides many comparisons.
std::string EveryByteKey(std::mt19937& random) {
  std::string key(random() % 4, '\0');
  for (char& c : key) c = static_cast<char>(random() % 256);
  if (random() % 2 == 0)
    key += static_cast<char>(
        cp1250::ToUpper(static_cast<unsigned char>(key.empty() ? 'q' : key.back())));
  return key;
}

// A group and a name that together spell the same letters in other cuts ("ab" + "c" and
// "abc" + ""), which the group order must keep apart.
std::string FewLettersKey(std::mt19937& random) {
  std::string key(random() % 18, 'x');
  for (char& c : key) c = "xXy"[random() % 3];
  return key;
}

struct KeyMaker {
  const char* name;
  std::string (*key)(std::mt19937& random);
};

void PrintTo(const KeyMaker& maker, std::ostream* out) {
  *out << maker.name;
}

class OwnOrdersTest : public testing::TestWithParam<KeyMaker> {};

void ExpectOrderOfReference(Catalogue& catalogue, Comparison compare, const char* what) {
  const std::vector<ProductionRecord*> before = catalogue.Entries();
  std::vector<ProductionRecord*> expected = before;
  ReferenceSort(expected, compare);
  SortList(catalogue.List(), compare);
  EXPECT_TRUE(catalogue.Entries() == expected) << what;
  catalogue.Entries() = before;
  const std::atomic<bool> never_set{false};
  EXPECT_TRUE(SortList(catalogue.List(), compare, SortControl{&never_set}));
  EXPECT_TRUE(catalogue.Entries() == expected) << what << " under a control";
}

void AddRandomRecords(Catalogue& catalogue, int count, const KeyMaker& maker,
                      std::mt19937& random) {
  for (int n = 0; n < count; ++n) {
    const std::string name = maker.key(random);
    const std::string group = maker.key(random);
    const std::string disk = maker.key(random).substr(0, 20);
    catalogue.Add({name, group, disk});
  }
}

TEST_P(OwnOrdersTest, SmallCataloguesComeOutAsTheStepByStepSortGives) {
  std::mt19937 random(1250);
  for (int round = 0; round < 200; ++round) {
    Catalogue catalogue;
    AddRandomRecords(catalogue, static_cast<int>(random() % 300), GetParam(), random);
    for (const NamedComparison& comparison : kComparisons) {
      ExpectOrderOfReference(catalogue, comparison.compare, comparison.name);
    }
  }
}

// Enough records for both threads to read, sort and rank keys and to sort a part each.
TEST_P(OwnOrdersTest, LargeCataloguesComeOutAsTheStepByStepSortGives) {
  std::mt19937 random(286);
  Catalogue catalogue;
  AddRandomRecords(catalogue, 200000, GetParam(), random);
  for (const NamedComparison& comparison : kComparisons) {
    ExpectOrderOfReference(catalogue, comparison.compare, comparison.name);
  }
}

INSTANTIATE_TEST_SUITE_P(SortOrdersTest, OwnOrdersTest,
                         testing::Values(KeyMaker{"SharedStarts", SharedStartKey},
                                         KeyMaker{"EveryByte", EveryByteKey},
                                         KeyMaker{"FewLetters", FewLettersKey}),
                         [](const testing::TestParamInfo<KeyMaker>& maker) {
                           return std::string(maker.param.name);
                         });

struct Shape {
  const char* name;
  int (*key_of)(int position, int count);
};

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.name;
}

class ShapeTest : public testing::TestWithParam<Shape> {};

TEST_P(ShapeTest, SortsThreeHundredThousandRecords) {
  constexpr int kCount = 300000;
  Catalogue catalogue;
  for (int n = 0; n < kCount; ++n)
    catalogue.Add({"", "", DiskNumber(GetParam().key_of(n, kCount))});
  SortList(catalogue.List(), CompareByDiskId);
  ASSERT_EQ(catalogue.List().Count(), kCount);
  ExpectSorted(catalogue, CompareByDiskId);
}

INSTANTIATE_TEST_SUITE_P(
    SortOrdersTest, ShapeTest,
    testing::Values(Shape{"AllEqual", [](int, int) { return 7; }},
                    Shape{"Ascending", [](int n, int) { return n; }},
                    Shape{"Descending", [](int n, int count) { return count - n; }},
                    Shape{"Sawtooth", [](int n, int) { return n % 1000; }}),
    [](const testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

// Keys arranged so that the middle entry of every range is its largest key: each pass then
// splits off a single entry on the right and leaves all the others in the left part, the
// deepest nesting of left parts there is.
std::vector<int> MiddleIsLargestKeys(int count) {
  std::vector<int> keys(static_cast<std::size_t>(count));
  std::vector<int> at_position(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) at_position[n] = n;
  for (int last = count - 1; last > 0; --last) {
    keys[at_position[last / 2]] = last;
    std::swap(at_position[last / 2], at_position[last]);
  }
  keys[at_position[0]] = 0;
  return keys;
}

void AddDiskNumbers(Catalogue& catalogue, const std::vector<int>& keys) {
  for (int key : keys) catalogue.Add({"", "", DiskNumber(key)});
}

TEST(SortOrdersTest, MiddleIsLargestInputReallyNestsEveryLeftPart) {
  constexpr int kCount = 400;
  Catalogue catalogue;
  AddDiskNumbers(catalogue, MiddleIsLargestKeys(kCount));
  comparison_log.clear();
  SortList(catalogue.List(), Logged<CompareByDiskId>);
  EXPECT_GT(comparison_log.size(), std::size_t{kCount} * kCount / 2);
  ExpectSorted(catalogue, CompareByDiskId);
  Catalogue again;
  AddDiskNumbers(again, MiddleIsLargestKeys(kCount));
  ExpectSameAsReference(again, kComparisons[2]);
}

void* SortByDiskId(void* catalogue) {
  SortList(static_cast<Catalogue*>(catalogue)->List(), CompareByDiskId);
  return nullptr;
}

std::vector<int> OrganPipeKeys(int count) {
  std::vector<int> keys;
  for (int n = 0; n < count; ++n) keys.push_back(std::min(n, count - n));
  return keys;
}

struct UnluckyInput {
  const char* name;
  std::vector<int> (*keys)(int count);
};

void PrintTo(const UnluckyInput& input, std::ostream* out) {
  *out << input.name;
}

class UnluckyInputTest : public testing::TestWithParam<UnluckyInput> {};

// These inputs nest left parts thousands deep; one call per left part would need far more than
// this thread's 64 KiB of stack. Their cost grows with the square of the count, which the
// order of the sort steps does not let us avoid, so the count stays small.
TEST_P(UnluckyInputTest, SortsOnASmallStack) {
  constexpr int kCount = 6000;
  Catalogue catalogue;
  AddDiskNumbers(catalogue, GetParam().keys(kCount));
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, SortByDiskId, &catalogue), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  ExpectSorted(catalogue, CompareByDiskId);
}

INSTANTIATE_TEST_SUITE_P(SortOrdersTest, UnluckyInputTest,
                         testing::Values(UnluckyInput{"MiddleIsLargest", MiddleIsLargestKeys},
                                         UnluckyInput{"OrganPipe", OrganPipeKeys}),
                         [](const testing::TestParamInfo<UnluckyInput>& input) {
                           return std::string(input.param.name);
                         });

// ---- Stopping a sort -----------------------------------------------------------------------

// Demo names that share their first 27 characters, longer than the key starts the sort keeps
// beside the records, so that every comparison reads the records themselves.
std::string InvitationName(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", number);
  return std::string("Demoscene Party Invitation ") + digits;
}

void AddOrganPipeInvitations(Catalogue& catalogue, int count) {
  for (int key : OrganPipeKeys(count)) catalogue.Add({InvitationName(key)});
}

// The stop flag of the sort under test, set by its own comparison at the stop_at-th call.
std::atomic<bool> stop_flag{false};
long long stop_at = 0;
long long comparisons_made = 0;

int StoppingByName(const ProductionRecord& first, const ProductionRecord& second) {
  if (++comparisons_made == stop_at) stop_flag = true;
  return CompareByName(first, second);
}

class StopAfterComparisonsTest : public testing::TestWithParam<long long> {};

// The sort ends within SortControl::kComparisonsBetweenLooks comparisons of the stop, whatever
// the comparison it comes at, and not one entry has moved.
TEST_P(StopAfterComparisonsTest, LeavesEveryEntryWhereItWas) {
  Catalogue catalogue;
  AddOrganPipeInvitations(catalogue, 3000);
  const std::vector<ProductionRecord*> before = catalogue.Entries();
  stop_flag = false;
  stop_at = GetParam();
  comparisons_made = 0;

  EXPECT_FALSE(SortList(catalogue.List(), StoppingByName, SortControl{&stop_flag}));

  EXPECT_EQ(catalogue.Entries(), before);
  EXPECT_GE(comparisons_made, stop_at);
  EXPECT_LT(comparisons_made - stop_at, SortControl::kComparisonsBetweenLooks);
}

INSTANTIATE_TEST_SUITE_P(SortOrdersTest, StopAfterComparisonsTest,
                         testing::Values(1, 2, 1023, 1024, 1025, 2047, 100000, 2000000));

TEST(SortOrdersTest, AStopBeforeTheStartMakesNoComparison) {
  Catalogue catalogue;
  AddOrganPipeInvitations(catalogue, 100);
  const std::vector<ProductionRecord*> before = catalogue.Entries();
  const std::atomic<bool> stopped{true};
  comparison_log.clear();
  EXPECT_FALSE(SortList(catalogue.List(), Logged<CompareByName>, SortControl{&stopped}));
  EXPECT_TRUE(comparison_log.empty());
  EXPECT_EQ(catalogue.Entries(), before);
}

TEST(SortOrdersTest, AStopBeforeTheStartLeavesTheOwnOrdersAlone) {
  Catalogue catalogue;
  AddOrganPipeInvitations(catalogue, 100);
  const std::vector<ProductionRecord*> before = catalogue.Entries();
  const std::atomic<bool> stopped{true};
  for (const NamedComparison& comparison : kComparisons) {
    EXPECT_FALSE(SortList(catalogue.List(), comparison.compare, SortControl{&stopped}));
    EXPECT_EQ(catalogue.Entries(), before) << comparison.name;
  }
}

TEST(SortOrdersTest, AFlagThatIsNeverSetLetsTheSortFinish) {
  Catalogue catalogue;
  AddOrganPipeInvitations(catalogue, 3000);
  Catalogue reference;
  AddOrganPipeInvitations(reference, 3000);
  const std::atomic<bool> never_set{false};
  EXPECT_TRUE(SortList(catalogue.List(), CompareByName, SortControl{&never_set}));
  SortList(reference.List(), CompareByName);
  EXPECT_EQ(catalogue.Numbers(), reference.Numbers());
  ExpectSorted(catalogue, CompareByName);
}

// The way the window uses it: the sort runs on one thread and another one stops it after the
// delay. The sort must not have finished, and every entry is where it was.
void ExpectStoppedByAnotherThread(Catalogue& catalogue, std::chrono::milliseconds delay) {
  const std::vector<ProductionRecord*> before = catalogue.Entries();
  std::atomic<bool> stop{false};
  std::thread stopper([&stop, delay] {
    std::this_thread::sleep_for(delay);
    stop = true;
  });
  const bool sorted = SortList(catalogue.List(), CompareByName, SortControl{&stop});
  stopper.join();
  EXPECT_FALSE(sorted);
  EXPECT_EQ(catalogue.Entries(), before);
}

// Names in organ-pipe order that share a long start take the sort most of a minute at this
// count, all of it on one thread.
TEST(SortOrdersTest, AStopFromAnotherThreadEndsALongSort) {
  Catalogue catalogue;
  AddOrganPipeInvitations(catalogue, 100000);
  ExpectStoppedByAnotherThread(catalogue, std::chrono::milliseconds(50));
}

// Long names in random order: both threads of the sort are ranking keys when the stop comes
// (the whole sort takes several tenths of a second).
TEST(SortOrdersTest, AStopEndsBothThreadsOfALargeSort) {
  constexpr int kCount = 1000000;
  std::mt19937 random(7);
  Catalogue catalogue;
  for (int n = 0; n < kCount; ++n) {
    catalogue.Add({InvitationName(static_cast<int>(random() % 1000000))});
  }
  ExpectStoppedByAnotherThread(catalogue, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace discat
