/*
 * Checks the sample-catalogue generator three ways. MakeRecord must turn an index into the same
 * full record image whatever the record held before. The first 2000 records must carry the
 * keywords, letters, repeats, empty fields and full fields that the catalogue's filters, sorts and
 * search need. WriteSampleFile must write those images back to back and report failures with the
 * path and the reason. The record tests share one vector, built once per suite in SetUpTestSuite
 * and freed in TearDownTestSuite, and only read it. Each file test gets its own temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SampleCatalogue.h"
#include "support/TestFiles.h"

namespace discat::sample {
namespace {

using Bytes = std::vector<unsigned char>;

// Takes all kRecordSize bytes of the record, so a comparison also covers whatever lies after each
// text within its field.
Bytes ImageOf(const ProductionRecord& record) {
  const auto* first = reinterpret_cast<const unsigned char*>(&record);
  return Bytes(first, first + kRecordSize);
}

// Starts from a zeroed record, giving the reference image that records made over other contents
// are compared with.
Bytes ImageOfIndex(std::uint64_t index) {
  ProductionRecord record{};
  MakeRecord(index, record);
  return ImageOf(record);
}

// Only a to z change; bytes at 0x80 and above are negative as char and fall outside the range, so
// Windows-1250 letters pass unchanged.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether text holds keyword in any ASCII letter case; the keywords are plain ASCII.
bool ContainsInAnyCase(std::string_view text, std::string_view keyword) {
  if (keyword.size() > text.size()) return false;
  // Tries every start where the whole keyword fits: for text "A Demo" and keyword "demo" the
  // starts are 0 to 2, and at start 2 all four letters match once uppercased.
  for (std::size_t start = 0; start + keyword.size() <= text.size(); ++start) {
    std::size_t i = 0;
    while (i < keyword.size() && AsciiUpper(text[start + i]) == AsciiUpper(keyword[i])) ++i;
    if (i == keyword.size()) return true;
  }
  return false;
}

// Case-sensitive counterpart, used with the lowercase keywords so that subtracting its count from
// the case-free one leaves the records that write a keyword with some capital.
bool ContainsExactly(std::string_view text, std::string_view keyword) {
  return text.find(keyword) != std::string_view::npos;
}

// The first 2000 invented records, made once: enough for every feature of the filters, the
// sorts and the search to have something to show.
class SampleRecordsTest : public ::testing::Test {
 protected:
  static constexpr std::uint64_t kCount = 2000;

  // Must run before any Records() call; the heap vector behind a static pointer lets every test of
  // the suite read one build of the 2000 records.
  static void SetUpTestSuite() {
    records_ = new std::vector<ProductionRecord>(kCount);
    for (std::uint64_t i = 0; i < kCount; ++i) MakeRecord(i, (*records_)[i]);
  }
  static void TearDownTestSuite() {
    // The pointer is reset so nothing after the suite can reach the freed vector.
    delete records_;
    records_ = nullptr;
  }

  static const std::vector<ProductionRecord>& Records() { return *records_; }

  template <typename Predicate>
  static int CountRecords(Predicate predicate) {
    int count = 0;
    for (const ProductionRecord& record : Records()) count += predicate(record) ? 1 : 0;
    return count;
  }

  // How many texts occur more than once among the records' values of one field.
  template <typename Key>
  static int RepeatedKeys(Key key) {
    std::map<std::string, int> seen;
    for (const ProductionRecord& record : Records()) {
      const std::string text = key(record);
      // Empty texts are left out, so a field that is empty in many records does not count as a
      // repeated value.
      if (!text.empty()) ++seen[text];
    }
    int repeated = 0;
    // A text counts once however often it recurs: three records with the same group add one.
    for (const auto& entry : seen) repeated += entry.second > 1 ? 1 : 0;
    return repeated;
  }

 private:
  static std::vector<ProductionRecord>* records_;
};

std::vector<ProductionRecord>* SampleRecordsTest::records_ = nullptr;

TEST(SampleRecordTest, SameIndexGivesSameBytesWhateverTheRecordHeldBefore) {
  for (const std::uint64_t index :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{999}, std::uint64_t{123456789},
        std::uint64_t{1} << 40, std::numeric_limits<std::uint64_t>::max()}) {
    // Two records filled with different patterns before MakeRecord must come out byte for byte
    // equal. MakeRecord therefore writes every byte of the image, including those after each text.
    // The indexes reach 2^40 and the largest 64-bit value.
    ProductionRecord dirty{};
    std::memset(&dirty, 0xAA, sizeof dirty);
    ProductionRecord other_dirty{};
    std::memset(&other_dirty, 0x55, sizeof other_dirty);
    MakeRecord(index, dirty);
    MakeRecord(index, other_dirty);
    EXPECT_EQ(ImageOf(dirty), ImageOf(other_dirty)) << "index " << index;
    EXPECT_EQ(ImageOf(dirty), ImageOfIndex(index)) << "index " << index;
  }
}

TEST_F(SampleRecordsTest, DifferentIndexesGiveDifferentRecords) {
  std::set<std::string> images;
  for (const ProductionRecord& record : Records()) {
    images.emplace(reinterpret_cast<const char*>(&record), kRecordSize);
  }
  // The set keeps one copy of each distinct image, so at most ten of the 2000 indexes may repeat
  // an image already made.
  EXPECT_GE(images.size(), kCount - 10);
}

TEST_F(SampleRecordsTest, EveryLengthIsWithinItsCapacityAndEveryRecordIsShown) {
  std::vector<ProductionRecord> checked = Records();
  // Adds 500 records from indexes far beyond the first 2000, from 2^50 in steps of 7919, so the
  // limits hold beyond the suite's range too.
  for (std::uint64_t far = 0; far < 500; ++far) {
    checked.emplace_back();
    MakeRecord((std::uint64_t{1} << 50) + far * 7919, checked.back());
  }
  for (std::size_t i = 0; i < checked.size(); ++i) {
    const ProductionRecord& record = checked[i];
    SCOPED_TRACE("record " + std::to_string(i));
    // The capacities checked are 80 for name, group and comment, and 20 for disk id and size.
    EXPECT_LE(record.demo_name.length, 80);
    EXPECT_LE(record.group.length, 80);
    EXPECT_LE(record.disk_id.length, 20);
    EXPECT_LE(record.size.length, 20);
    EXPECT_LE(record.comment.length, 80);
    EXPECT_EQ(record.shown, 1);
  }
}

TEST_F(SampleRecordsTest, TextsHoldOnlyPrintableWindows1250Characters) {
  // Control characters and the five bytes that Windows-1250 leaves undefined.
  const auto is_printable = [](unsigned char byte) {
    return byte >= 0x20 && byte != 0x7F && byte != 0x81 && byte != 0x83 && byte != 0x88 &&
           byte != 0x90 && byte != 0x98;
  };
  for (const ProductionRecord& record : Records()) {
    for (const std::string_view text :
         {record.demo_name.View(), record.group.View(), record.disk_id.View(), record.size.View(),
          record.comment.View()}) {
      for (const char c : text) {
        // ASSERT stops at the first bad byte and prints the text that holds it.
        ASSERT_TRUE(is_printable(static_cast<unsigned char>(c))) << "in \"" << text << "\"";
      }
    }
  }
}

// The keywords of the category filters and the field each is looked for in.
struct KeywordCase {
  std::string_view keyword;
  // True looks for the keyword in the group text, false in the comment.
  bool in_group;
};

// "party stuff" is listed twice, once for each field, so it must occur both in comments and in
// group names.
constexpr KeywordCase kKeywordCases[] = {
    {"demo", false},         {"digi music", false},  {"loaded samples", false},
    {"contact note", false}, {"party stuff", false}, {"party stuff", true},
    {"effect", false},       {"intro", false},       {"gfx", false},
    {"logo", false},         {"scan", false},        {"pic", false},
    {"music", false},        {"sample", false},      {"anim", false},
    {"magazin", false},      {"coll", false},        {"polish", false},
    {"english", false},      {"german", false},      {"hungarian", false}};

TEST_F(SampleRecordsTest, EveryCategoryKeywordOccursInItsFieldInSeveralLetterCases) {
  for (const KeywordCase& c : kKeywordCases) {
    SCOPED_TRACE(std::string(c.keyword) + (c.in_group ? " in group" : " in comment"));
    const auto field = [&c](const ProductionRecord& record) {
      return c.in_group ? record.group.View() : record.comment.View();
    };
    const int found = CountRecords([&](const ProductionRecord& record) {
      return ContainsInAnyCase(field(record), c.keyword);
    });
    const int found_lower = CountRecords(
        [&](const ProductionRecord& record) { return ContainsExactly(field(record), c.keyword); });
    // At least ten records hold the keyword in any case, at least one writes it all lowercase, and
    // at least one writes it with some capital.
    EXPECT_GE(found, 10);
    EXPECT_GE(found_lower, 1);
    EXPECT_GE(found - found_lower, 1) << "never written in capitals";
  }
}

TEST_F(SampleRecordsTest, MagazinesNameEachLanguageAndLanguagesAlsoStandAlone) {
  // Each language must share a comment with "magazin" in at least two records.
  for (const std::string_view language : {"polish", "english", "german", "hungarian"}) {
    SCOPED_TRACE(std::string(language));
    EXPECT_GE(CountRecords([&](const ProductionRecord& record) {
                const std::string_view comment = record.comment.View();
                return ContainsInAnyCase(comment, "magazin") &&
                       ContainsInAnyCase(comment, language);
              }),
              2);
  }
  // "polish" must also appear alone, outside a magazine comment.
  EXPECT_GE(CountRecords([](const ProductionRecord& record) {
              const std::string_view comment = record.comment.View();
              return ContainsInAnyCase(comment, "polish") && !ContainsInAnyCase(comment, "magazin");
            }),
            1);
  // An English magazine whose comment does not also say polish must exist.
  EXPECT_GE(CountRecords([](const ProductionRecord& record) {
              const std::string_view comment = record.comment.View();
              return ContainsInAnyCase(comment, "magazin") &&
                     ContainsInAnyCase(comment, "english") && !ContainsInAnyCase(comment, "polish");
            }),
            1);
}

TEST_F(SampleRecordsTest, SomeDemosAreAlsoCollections) {
  EXPECT_GE(CountRecords([](const ProductionRecord& record) {
              const std::string_view comment = record.comment.View();
              return ContainsInAnyCase(comment, "demo") && ContainsInAnyCase(comment, "coll");
            }),
            3);
}

TEST_F(SampleRecordsTest, PolishCzechAndHungarianLettersOccur) {
  // Windows-1250 bytes of the letters, small and capital.
  const std::pair<const char*, unsigned char> letters[] = {
      {"ą", 0xB9}, {"ę", 0xEA}, {"ł", 0xB3}, {"ś", 0x9C}, {"ż", 0xBF}, {"ź", 0x9F}, {"ć", 0xE6},
      {"ń", 0xF1}, {"ó", 0xF3}, {"č", 0xE8}, {"ř", 0xF8}, {"š", 0x9A}, {"ž", 0x9E}, {"ů", 0xF9},
      {"ě", 0xEC}, {"ő", 0xF5}, {"ű", 0xFB}, {"á", 0xE1}, {"é", 0xE9}, {"Ł", 0xA3}, {"Ś", 0x8C},
      {"Ż", 0xAF}, {"Ř", 0xD8}, {"Š", 0x8A}, {"Ő", 0xD5}};
  for (const auto& [name, byte] : letters) {
    // Only name, group and comment are searched for the single byte; disk id and size are left
    // out.
    const auto holds = [byte = byte](std::string_view text) {
      return text.find(static_cast<char>(byte)) != std::string_view::npos;
    };
    EXPECT_GE(CountRecords([&](const ProductionRecord& record) {
                return holds(record.demo_name.View()) || holds(record.group.View()) ||
                       holds(record.comment.View());
              }),
              5)
        << name;
  }
}

TEST_F(SampleRecordsTest, EqualNamesGroupsAndDiskIdsOccurForTheSorts) {
  // At least 20 names, 100 groups and 100 disk ids recur, so sorting on each field meets ties.
  EXPECT_GE(RepeatedKeys([](const ProductionRecord& r) { return std::string(r.demo_name.View()); }),
            20);
  EXPECT_GE(RepeatedKeys([](const ProductionRecord& r) { return std::string(r.group.View()); }),
            100);
  EXPECT_GE(RepeatedKeys([](const ProductionRecord& r) { return std::string(r.disk_id.View()); }),
            100);
  // The same production by the same group, catalogued on two disks.
  EXPECT_GE(RepeatedKeys([](const ProductionRecord& r) {
              // The newline keeps group "ab" with name "c" apart from group "a" with name "bc".
              return std::string(r.group.View()) + '\n' + std::string(r.demo_name.View());
            }),
            20);
}

TEST_F(SampleRecordsTest, FieldsAreSometimesEmptyAndCommentsSometimesFull) {
  const auto empty_count = [](auto field) {
    return CountRecords([&](const ProductionRecord& record) { return field(record) == 0; });
  };
  // A tenth of the records, 200: each field may be empty in fewer than that, but in at least one.
  const int most = static_cast<int>(kCount / 10);
  for (const int empty :
       {empty_count([](const ProductionRecord& r) { return r.group.length; }),
        empty_count([](const ProductionRecord& r) { return r.disk_id.length; }),
        empty_count([](const ProductionRecord& r) { return r.size.length; }),
        empty_count([](const ProductionRecord& r) { return r.comment.length; })}) {
    EXPECT_GE(empty, 1);
    EXPECT_LT(empty, most);
  }
  EXPECT_GE(
      CountRecords([](const ProductionRecord& record) { return record.comment.length == 80; }), 10);
}

// Adds every length byte of the five fields: a total of 120000 over 2000 records gives 60
// characters per record, inside the range of 50 to 70.
TEST_F(SampleRecordsTest, AverageTextPerRecordIsThatOfAHandWrittenCatalogue) {
  std::uint64_t total = 0;
  for (const ProductionRecord& record : Records()) {
    total += record.demo_name.length + record.group.length + record.disk_id.length +
             record.size.length + record.comment.length;
  }
  const double average = static_cast<double>(total) / kCount;
  EXPECT_GE(average, 50.0);
  EXPECT_LE(average, 70.0);
}

// The catalogue whose every text is at its field's full length: the most a catalogue of that
// many lines can hold, for measuring memory.
TEST_F(SampleRecordsTest, FullLengthTextsFillEveryFieldAndBeginWithTheVariedOnes) {
  for (std::uint64_t index = 0; index < kCount; ++index) {
    SCOPED_TRACE("record " + std::to_string(index));
    ProductionRecord full{};
    // kFull must give the same index the varied texts as a prefix, then fill each field to its
    // capacity.
    MakeRecord(index, full, TextLengths::kFull);
    const ProductionRecord& varied = Records()[index];
    EXPECT_EQ(full.demo_name.length, 80);
    EXPECT_EQ(full.group.length, 80);
    EXPECT_EQ(full.disk_id.length, 20);
    EXPECT_EQ(full.size.length, 20);
    EXPECT_EQ(full.comment.length, 80);
    EXPECT_EQ(full.shown, 1);
    const std::pair<std::string_view, std::string_view> fields[] = {
        {full.demo_name.View(), varied.demo_name.View()},
        {full.group.View(), varied.group.View()},
        {full.disk_id.View(), varied.disk_id.View()},
        {full.size.View(), varied.size.View()},
        {full.comment.View(), varied.comment.View()}};
    for (const auto& [full_text, varied_text] : fields) {
      // For a varied name "Abc" the full name must begin with "Abc".
      ASSERT_EQ(full_text.substr(0, varied_text.size()), varied_text);
      for (const char c : full_text) ASSERT_GE(static_cast<unsigned char>(c), 0x20);
    }
  }
}

// A directory of its own for each test's files, removed afterwards.
class SampleFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }

  // Reads the file as raw bytes, with no newline translation.
  static Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  test::TempFolder folder_{"discat-sample-test"};
  // folder_ is declared first, so it is made before this reference to its path is bound.
  const std::filesystem::path& directory_ = folder_.Path();
};

TEST_F(SampleFileTest, FileHoldsExactlyTheRecordImagesInOrder) {
  // Empty, one record, and more than the writer's buffer of 4096 records holds.
  for (const std::uint64_t count : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4099}}) {
    SCOPED_TRACE("count " + std::to_string(count));
    const std::string path = PathOf("discat.lst");
    WriteSampleFile(path, count);
    const Bytes file = ReadAll(path);
    ASSERT_EQ(file.size(), kRecordSize * count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const Bytes block(file.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize),
                        file.begin() + static_cast<std::ptrdiff_t>((i + 1) * kRecordSize));
      // The final byte of each saved image must be 1.
      ASSERT_EQ(block[kRecordSize - 1], 1) << "record " << i;
      ASSERT_EQ(block, ImageOfIndex(i)) << "record " << i;
    }
  }
}

TEST_F(SampleFileTest, FullLengthFileHoldsTheFullLengthRecordImages) {
  const std::string path = PathOf("discat.lst");
  WriteSampleFile(path, 4099, TextLengths::kFull);
  const Bytes file = ReadAll(path);
  ASSERT_EQ(file.size(), kRecordSize * 4099);
  // Index 4095 is the last record of the first full buffer and 4098 the last record of the file.
  for (const std::uint64_t i : {std::uint64_t{0}, std::uint64_t{4095}, std::uint64_t{4098}}) {
    ProductionRecord record{};
    MakeRecord(i, record, TextLengths::kFull);
    const Bytes block(file.begin() + static_cast<std::ptrdiff_t>(i * kRecordSize),
                      file.begin() + static_cast<std::ptrdiff_t>((i + 1) * kRecordSize));
    EXPECT_EQ(block, ImageOf(record)) << "record " << i;
  }
}

TEST_F(SampleFileTest, ReplacesALongerFile) {
  const std::string path = PathOf("discat.lst");
  WriteSampleFile(path, 10);
  // The shorter write must truncate: the size is 3 records, not the 10 written before.
  WriteSampleFile(path, 3);
  EXPECT_EQ(std::filesystem::file_size(path), 3 * kRecordSize);
}

TEST_F(SampleFileTest, MissingDirectoryFailsNamingThePathAndTheReason) {
  const std::string path = PathOf("no-such-directory/discat.lst");
  try {
    WriteSampleFile(path, 5);
    FAIL() << "no failure";
  } catch (const std::runtime_error& failure) {
    const std::string message = failure.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    // The message must carry the system's text for a missing file or directory.
    EXPECT_NE(message.find(std::strerror(ENOENT)), std::string::npos) << message;
  }
}

TEST_F(SampleFileTest, FullDiskFailsNamingTheReason) {
  // Writes to /dev/full fail with ENOSPC, so the test is skipped where that device does not exist.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Few records stay in the stream's buffer until the close, many are written at once: both
  // failures must be noticed.
  for (const std::uint64_t count : {std::uint64_t{3}, std::uint64_t{5000}}) {
    SCOPED_TRACE("count " + std::to_string(count));
    try {
      WriteSampleFile("/dev/full", count);
      FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
      const std::string message = failure.what();
      EXPECT_NE(message.find("/dev/full"), std::string::npos) << message;
      EXPECT_NE(message.find(std::strerror(ENOSPC)), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace discat::sample
