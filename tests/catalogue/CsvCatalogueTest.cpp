/*
 * Tests the CSV side of the catalogue. ReadCsvLines turns a header-led CSV into packed lines or a
 * list of problems; ExportList writes the list file as CSV; WriteListFile creates, replaces or
 * appends to the list file; PackedLines keeps lines in order. Imports read from a StringSource and
 * exports write to a StringSink, so only the list file reaches the disk, inside each test's
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "StringStreams.h"
#include "catalogue/CsvCatalogue.h"
#include "catalogue/RecordImages.h"
#include "support/TestFiles.h"

namespace discat {
namespace {

namespace fs = std::filesystem;

using Line = std::array<std::string, 5>;
using Lines = std::vector<Line>;

// Flattens packed lines into arrays in the order demo name, group, disk id, size, comment.
// Expectations can then be compared whole, whatever the CSV's column order.
Lines LinesOf(const PackedLines& packed) {
  Lines lines;
  packed.ForEach([&](const LineTexts& texts) {
    lines.push_back({std::string(texts.demo_name), std::string(texts.group),
                     std::string(texts.disk_id), std::string(texts.size),
                     std::string(texts.comment)});
  });
  return lines;
}

std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// With cut false, a text longer than its field is a problem; with true it is shortened to fit.
CsvImport Import(const std::string& csv, bool cut = false) {
  StringSource source(csv);
  return ReadCsvLines(source, {.cut_long_texts = cut});
}

// A record image with the given texts, as a save writes it.
std::string SavedImage(const Line& line) {
  RecordImage image;
  MakeSavedImage({line[0], line[1], line[2], line[3], line[4]}, image);
  // Copies the kRecordSize bytes out, so the image can be compared with bytes read from the file.
  return std::string(reinterpret_cast<const char*>(image), kRecordSize);
}

TEST(CsvImportTest, TakesTheColumnsTheHeaderNames) {
  struct Case {
    std::string name;
    std::string csv;
    Lines lines;
  };
  // Fields land by header name. In the second case, the header orders the columns comment, disk
  // id, demo name, size, group, so the row E;C;A;D;B reads as A, B, C, D, E; semicolons also
  // separate.
  const Case cases[] = {
      {"all columns in file order",
       "Demo name,Group,Disk ID,Size,Comment\r\nA,B,C,D,E\r\n",
       {{"A", "B", "C", "D", "E"}}},
      {"any order, any letter case, blanks around names",
       "comment; DISK ID ;demo NAME;Size;gRoUp\nE;C;A;D;B\n",
       {{"A", "B", "C", "D", "E"}}},
      {"a column left out is empty", "Group,Demo name\r\nB,A\r\n", {{"A", "B", "", "", ""}}},
      {"a short row leaves the other columns empty",
       "Demo name,Group,Disk ID,Size,Comment\r\nA,B\r\nX\r\n",
       {{"A", "B", "", "", ""}, {"X", "", "", "", ""}}},
      {"a row of separators is an empty line",
       "Demo name,Group,Disk ID,Size,Comment\r\n,,,,\r\n",
       {{"", "", "", "", ""}}},
      {"empty lines are skipped wherever they stand",
       "Demo name,Comment\r\n\r\nA,x\r\n\r\n\r\nB,y\r\n\r\n\r\n",
       {{"A", "", "", "", "x"}, {"B", "", "", "", "y"}}},
      {"a header alone is an empty catalogue", "Demo name,Group,Disk ID,Size,Comment", {}},
      {"quoted texts keep commas, quotes, blanks and line breaks",
       "Demo name,Comment\r\n\" A, \"\"B\"\" \",\"two\r\nlines\"\r\n",
       {{" A, \"B\" ", "", "", "", "two\r\nlines"}}},
      {"letters of Windows-1250, the byte-order mark skipped",
       "\xEF\xBB\xBF"
       "Demo name,Group\r\n\xC5\xBB\xC3\xB3\xC5\x82w,\xC5\x98"
       "eka \xC5\x90rs\xC3\xA9g\r\n",
       {{"\xAF\xF3\xB3w",
         "\xD8"
         "eka \xD5rs\xE9g",
         "", "", ""}}},
      {"the code page's undefined bytes come back from their control characters",
       "Comment\r\n\xC2\x81\xC2\x83\xC2\x88\xC2\x90\xC2\x98\r\n",
       {{"", "", "", "", "\x81\x83\x88\x90\x98"}}},
      {"texts that fill their fields exactly",
       "Disk ID,Demo name\r\n" + std::string(20, 'd') + "," + std::string(80, 'n') + "\r\n",
       {{std::string(80, 'n'), "", std::string(20, 'd'), "", ""}}},
  };
  for (const Case& c : cases) {
    const CsvImport import = Import(c.csv);
    // On failure, the message names the case and the first problem's reason, or nothing when no
    // problem was listed.
    EXPECT_EQ(import.problem_count, 0)
        << c.name << ": " << (import.problems.empty() ? "" : import.problems[0].reason);
    EXPECT_EQ(LinesOf(import.lines), c.lines) << c.name;
  }
}

struct ExpectedProblem {
  long long line;
  std::string column;
  std::string reason;
};

TEST(CsvImportTest, NamesTheLineAndColumnOfEachProblem) {
  const std::string header = "Demo name,Group,Disk ID,Size,Comment\r\n";
  struct Case {
    std::string name;
    std::string csv;
    std::vector<ExpectedProblem> problems;
  };
  const Case cases[] = {
      {"an empty file",
       "",
       {{1, "",
         "the file is empty: its first line must name the columns, as in Demo name,Group,Disk "
         "ID,Size,Comment"}}},
      {"empty lines only",
       "\xEF\xBB\xBF\r\n\r\n",
       {{1, "",
         "the file is empty: its first line must name the columns, as in Demo name,Group,Disk "
         "ID,Size,Comment"}}},
      {"an unknown column",
       "Demo name,Group,Disk,Size\r\n",
       {{1, "3",
         "unknown column \"Disk\"; the columns are Demo name, Group, Disk ID, Size, Comment"}}},
      {"a column named twice",
       "Group,Size,group\r\n",
       {{1, "3", "the column \"Group\" is named twice"}}},
      {"a column without a name",
       "Group,,Size\r\n",
       {{1, "2", "a column without a name in the header"}}},
      {"more fields than columns",
       header + "a,b,c,d,e\r\na,b,c,d,e,f,g\r\n",
       {{3, "", "7 fields, more than the 5 columns of the header"}}},
      {"invalid UTF-8",
       header + "a\r\nb,caf\xE9\r\n",
       {{3, "\"Group\"", "invalid UTF-8: the byte 0xE9"}}},
      {"a character outside Windows-1250",
       header + ",,,,Chinese \xE4\xB8\xAD\r\n",
       {{2, "\"Comment\"", "the character U+4E2D (\xE4\xB8\xAD) is not in Windows-1250"}}},
      {"a control character is named by its number",
       header + "\xC2\x9F\r\n",
       {{2, "\"Demo name\"", "the character U+009F is not in Windows-1250"}}},
      {"the line of a character inside a text of several lines",
       header + "\"one\r\ntwo\nthree \xE4\xB8\xAD\"\r\n",
       {{4, "\"Demo name\"", "the character U+4E2D (\xE4\xB8\xAD) is not in Windows-1250"}}},
      {"texts longer than their fields",
       header + std::string(81, 'n') + ",,\"" + std::string(23, 'd') + "\"\r\n",
       {{2, "\"Demo name\"", "a text of 81 characters, 1 more than the field's 80"},
        {2, "\"Disk ID\"", "a text of 23 characters, 3 more than the field's 20"}}},
      {"a length in characters, not bytes",
       "Size\r\n" + Repeated("\xC5\x99", 21) + "\r\n",
       {{2, "\"Size\"", "a text of 21 characters, 1 more than the field's 20"}}},
      {"a quote that never closes",
       header + "a,\"b\r\n\r\nc,d\r\n",
       {{2, "\"Group\"", "the quote that opens this field never closes"}}},
      {"text after a closing quote",
       header + "a,\"b\"c\r\n",
       {{2, "\"Group\"", "text after the closing quote of this field"}}},
      {"a quote that never closes in a field beyond the header",
       "Group\r\na,\"b\r\n",
       {{2, "2", "the quote that opens this field never closes"}}},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "G\0r\0",
                   6),
       {{1, "", "the file is in UTF-16; save it as UTF-8 to import it"}}},
      {"lines after a text of several lines",
       header + "\"a\r\nb\",x\r\n\r\nc,d,e,f,g,h\r\n",
       {{5, "", "6 fields, more than the 5 columns of the header"}}},
  };
  for (const Case& c : cases) {
    const CsvImport import = Import(c.csv);
    ASSERT_EQ(import.problems.size(), c.problems.size()) << c.name;
    EXPECT_EQ(import.problem_count, static_cast<long long>(c.problems.size())) << c.name;
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(import.problems[i].line, c.problems[i].line) << c.name;
      EXPECT_EQ(import.problems[i].column, c.problems[i].column) << c.name;
      EXPECT_EQ(import.problems[i].reason, c.problems[i].reason) << c.name;
    }
    // Any problem discards every line, including the good ones read before it.
    EXPECT_EQ(import.lines.Count(), 0) << c.name << ": lines kept despite a problem";
  }
}

TEST(CsvImportTest, ListsTheFirstProblemsAndCountsAll) {
  std::string csv = "Disk ID\r\n";
  // Each row is one character over the disk id field's 20, so each of the 30 rows is a problem;
  // the row "fine" adds none.
  for (int i = 0; i < 30; ++i) csv += std::string(21, 'x') + "\r\n";
  csv += "fine\r\n";
  const CsvImport import = Import(csv);
  EXPECT_EQ(import.problem_count, 30);
  ASSERT_EQ(import.problems.size(), kListedProblems);
  EXPECT_EQ(import.problems.front().line, 2);
  EXPECT_EQ(import.problems.back().line, 21);
  EXPECT_EQ(import.problems.back().kind, CsvProblem::Kind::kTooLong);
}

TEST(CsvImportTest, CutKeepsTheFirstCharactersOfALongText) {
  const CsvImport import = Import(
      "Comment,Size\r\n" + std::string(85, 'c') + ",\xC5\x99" + std::string(25, 's') + "\r\n",
      /*cut=*/true);
  EXPECT_EQ(import.problem_count, 0);
  // The comment of 85 characters keeps its first 80. The size starts with one two-byte UTF-8
  // character, which becomes one byte, and keeps 19 of the following letters, so the cut counts
  // characters, not bytes.
  EXPECT_EQ(LinesOf(import.lines),
            (Lines{{"", "", "", "\xF8" + std::string(19, 's'), std::string(80, 'c')}}));
}

// ---- Export ----

class CsvFilesTest : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) const { test::WriteFile(path_, bytes); }
  std::string Read() const { return test::ReadFile(path_); }
  std::vector<std::string> FilesInFolder() const { return temp_.Names(); }
  // Reads the list file at path_ through RecordReader and returns the CSV that ExportList
  // produced.
  std::string Export() const {
    RecordReader reader(path_);
    StringSink sink;
    ExportList(reader, sink);
    return sink.text;
  }
  static PackedLines Pack(const Lines& lines) {
    PackedLines packed;
    for (const Line& l : lines) packed.Add({l[0], l[1], l[2], l[3], l[4]});
    return packed;
  }

  test::TempFolder temp_{"discat-csvfiles"};
  const std::string path_ = (temp_.Path() / "discat.lst").string();
};

TEST_F(CsvFilesTest, ExportWritesTheTextsThatLoadingShows) {
  // "Name, with comma" is 16 characters, so the 64 bytes written after it make a shown name of
  // exactly 80. Its comma makes the export quote the field.
  std::string dirty = SavedImage({"Name, with comma", "Grp", "D1", "1K",
                                  "\xB3"
                                  "adna"});
  dirty[0] = static_cast<char>(200);                // a length byte above 80: cut to 80
  dirty.replace(1 + 16, 64, std::string(64, 'x'));  // so the name shows with the bytes after it
  dirty[285] = 0;                                   // ignored
  // The file holds an empty record, which exports as four commas, then the altered one, then bytes
  // short of a whole record, which the export skips.
  Write(SavedImage({"", "", "", "", ""}) + dirty + "partial");
  EXPECT_EQ(Export(),
            "Demo name,Group,Disk ID,Size,Comment\r\n"
            ",,,,\r\n"
            "\"Name, with comma" +
                std::string(64, 'x') +
                "\",Grp,D1,1K,\xC5\x82"
                "adna\r\n");
}

TEST_F(CsvFilesTest, ExportOfAnEmptyListIsTheHeader) {
  Write("");
  // Even with no records, the header is written with its CRLF.
  EXPECT_EQ(Export(), "Demo name,Group,Disk ID,Size,Comment\r\n");
}

// ---- Writing the list file ----

TEST_F(CsvFilesTest, CreateReplaceAndAppend) {
  const Lines first = {{"A", "B", "C", "D", "E"}};
  const Lines second = {{"F", "", "", "", "G"}, {"", "", "", "", ""}};
  WriteListFile(path_, ListWriteMode::kCreate, Pack(first));
  EXPECT_EQ(Read(), SavedImage(first[0]));
  // kCreate refuses an existing file with ListFileExists and leaves its contents untouched.
  EXPECT_THROW(WriteListFile(path_, ListWriteMode::kCreate, Pack(second)), ListFileExists);
  EXPECT_EQ(Read(), SavedImage(first[0]));

  WriteListFile(path_, ListWriteMode::kAppend, Pack(second));
  // kAppend adds the new records after the old ones; the kReplace call next keeps only the new
  // ones.
  EXPECT_EQ(Read(), SavedImage(first[0]) + SavedImage(second[0]) + SavedImage(second[1]));
  WriteListFile(path_, ListWriteMode::kReplace, Pack(second));
  EXPECT_EQ(Read(), SavedImage(second[0]) + SavedImage(second[1]));
  // No temporary or extra file is left beside the list.
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"discat.lst"});
}

TEST_F(CsvFilesTest, AppendSavesTheOldRecordsAsTheWindowWould) {
  std::string old = SavedImage({"Old", "", "", "", ""});
  old[50] = 'z';         // a byte after the text
  old[285] = 7;          // a last byte other than 1
  Write(old + "12345");  // and a partial record
  WriteListFile(path_, ListWriteMode::kAppend, Pack({{"New", "", "", "", ""}}));
  // The old record comes back exactly as SavedImage makes it: the stray byte and the last byte are
  // reset, and the 5 trailing bytes are gone.
  EXPECT_EQ(Read(), SavedImage({"Old", "", "", "", ""}) + SavedImage({"New", "", "", "", ""}));
}

TEST_F(CsvFilesTest, AppendToAMissingListFails) {
  try {
    WriteListFile(path_, ListWriteMode::kAppend, Pack({{"New", "", "", "", ""}}));
    FAIL() << "no failure";
  } catch (const IoError& failure) {
    // Appending needs an existing list; the failure names the missing file, and none is created.
    EXPECT_STREQ(failure.what(), "File not found");
  }
  EXPECT_FALSE(fs::exists(path_));
}

// A write that fails at its end, at the flush to disk, leaves the old list whole and no
// temporary file behind.
TEST_F(CsvFilesTest, AFailedWriteLeavesTheOldListWhole) {
  const std::string old = SavedImage({"Old", "", "", "", ""});
  Write(old);
  FileCalls calls = FileCalls::System();
  // Every fsync through these calls fails with EIO, so each write fails at its flush.
  calls.fsync = [](int) {
    errno = EIO;
    return -1;
  };
  Lines many(20000, Line{"New", "Group", "Disk", "Size", "Comment"});
  // The check runs for both replace and append. Each must throw IoError carrying EIO and leave the
  // old bytes, and the folder's only file, as they were.
  for (const ListWriteMode mode : {ListWriteMode::kReplace, ListWriteMode::kAppend}) {
    try {
      WriteListFile(path_, mode, Pack(many), calls);
      FAIL() << "no failure";
    } catch (const IoError& failure) {
      EXPECT_EQ(failure.code(), EIO);
    }
    EXPECT_EQ(Read(), old);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"discat.lst"});
  }
}

TEST(PackedLinesTest, KeepsLinesInOrderAcrossBlocks) {
  PackedLines packed;
  const std::string long_text(80, 'w');
  // Each line carries its number in two fields and 80-character texts in two others, so a lost,
  // repeated or reordered line, or a mixed-up field, breaks the check.
  for (int i = 0; i < 10000; ++i) {
    const std::string number = std::to_string(i);
    packed.Add({number, long_text, "", number, long_text});
  }
  EXPECT_EQ(packed.Count(), 10000);
  int i = 0;
  bool in_order = true;
  packed.ForEach([&](const LineTexts& texts) {
    in_order &= texts.demo_name == std::to_string(i) && texts.size == std::to_string(i) &&
                texts.group == long_text && texts.comment == long_text && texts.disk_id.empty();
    ++i;
  });
  // Every added line was visited exactly once, in the order it was added.
  EXPECT_EQ(i, 10000);
  EXPECT_TRUE(in_order);
}

}  // namespace
}  // namespace discat
