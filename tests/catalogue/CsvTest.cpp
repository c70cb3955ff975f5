/*
 * Tests the CSV writer and reader: a row written into a StringSink must come out as exactly the
 * expected bytes, and a text read back through a StringSource must give the expected fields, line
 * numbers and separator. Each reading case runs twice. The first run uses the reader's full buffer
 * and a source that hands over everything at once. The second uses a 4-byte buffer and a source
 * that gives one byte per read. Texts the reader cannot split must throw CsvSyntaxError carrying
 * the line, the field and the message.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "StringStreams.h"
#include "catalogue/Csv.h"

namespace discat::csv {
namespace {

// ---- Writing ----

std::string WrittenRow(std::vector<std::string_view> fields) {
  // Each call gets a fresh sink and writer, so the output holds only this row. Flush comes before
  // reading sink.text so that nothing the writer still holds is left out.
  StringSink sink;
  CsvWriter writer(sink);
  writer.WriteRow(fields);
  writer.Flush();
  return sink.text;
}

// The cases pin down the quoting rule. A field is quoted when it holds a comma, a quote, CR or LF,
// or when it starts or ends with a blank or tab. Inner blanks, semicolons, apostrophes and a
// leading '=' stay bare. Quotes inside a field are doubled, an empty field writes nothing, and
// every row ends in CRLF.
TEST(CsvWriterTest, QuotesOnlyTheFieldsThatNeedIt) {
  struct Case {
    std::vector<std::string_view> fields;
    std::string_view csv;
  };
  const Case cases[] = {
      {{"plain", "", "two words"}, "plain,,two words\r\n"},
      {{"a,b"}, "\"a,b\"\r\n"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
      {{"\""}, "\"\"\"\"\r\n"},
      {{"two\r\nlines", "cr\ronly", "lf\nonly"}, "\"two\r\nlines\",\"cr\ronly\",\"lf\nonly\"\r\n"},
      {{" leading", "trailing ", "\ttab", "in side"},
       "\" leading\",\"trailing \",\"\ttab\",in side\r\n"},
      {{"semi;colon", "it's", "=1+1"}, "semi;colon,it's,=1+1\r\n"},
      // Windows-1250 letters become UTF-8: Żółw, Šňůra, Fűzfa, the euro sign.
      {{"\xAF\xF3\xB3w", "\x8A\xF2\xF9ra", "F\xFBzfa", "\x80"},
       "\xC5\xBB\xC3\xB3\xC5\x82w,\xC5\xA0\xC5\x88\xC5\xAFra,F\xC5\xB1zfa,\xE2\x82\xAC\r\n"},
  };
  for (const Case& c : cases) {
    // Streaming the expected text names the failing case in the message.
    EXPECT_EQ(WrittenRow(c.fields), c.csv) << c.csv;
  }
}

TEST(CsvWriterTest, RowsLargerThanTheBufferArriveWhole) {
  StringSink sink;
  CsvWriter writer(sink);
  const std::string wide(700000, '\x9A');  // š: two UTF-8 bytes each, 1.4 MB in all
  const std::array<std::string_view, 2> fields = {wide, "end"};
  writer.WriteRow(fields);
  writer.WriteRow(fields);
  writer.Flush();
  // Each row is 700000 two-byte letters plus ",end\r\n": 1400000 + 6 = 1400006 bytes, and two rows
  // give 2800012. This size holds only if the wide field is left unquoted.
  ASSERT_EQ(sink.text.size(), 2 * (2 * wide.size() + 6));
  // Ending in ",end\r\n" shows that the second row came through whole after the first overflowed
  // the buffer.
  EXPECT_EQ(sink.text.substr(sink.text.size() - 6), ",end\r\n");
}

// ---- Reading rows ----

using Rows = std::vector<std::vector<std::string>>;

struct ReadResult {
  Rows rows;
  std::vector<long long> lines;
  char separator = 0;
};

// Reads until ReadRow returns false, copying each field into a std::string. The row's line number
// is taken as each row is read. Separator() is asked only after all rows are read.
ReadResult ReadAll(const std::string& text, std::size_t buffer_bytes, std::size_t per_read) {
  StringSource source(text, per_read);
  CsvReader reader(source, buffer_bytes);
  ReadResult result;
  CsvRow row;
  while (reader.ReadRow(row)) {
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < row.Count(); ++i) fields.emplace_back(row.Field(i));
    result.rows.push_back(fields);
    result.lines.push_back(row.Line());
  }
  result.separator = reader.Separator();
  return result;
}

// Each text is read whole, and again through a small buffer from a source that gives one byte at
// a time, so that every line end, quote and separator falls on a buffer's edge once.
constexpr std::size_t kWhole = CsvReader::kBufferBytes;

TEST(CsvReaderTest, SplitsRowsAsSpreadsheetsWriteThem) {
  struct Case {
    std::string name;
    std::string text;
    Rows rows;
    std::vector<long long> lines;
    char separator;
  };
  const Case cases[] = {
      {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}, ','},
      {"LF and no line end at the end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}, ','},
      {"lone CR", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}, {1, 2}, ','},
      {"byte-order mark and semicolons",
       "\xEF\xBB\xBF"
       "a;b\nc,d;e\n",
       {{"a", "b"}, {"c,d", "e"}},
       {1, 2},
       ';'},
      {"separator inside quotes in the header is not taken",
       "\"x;y\",z\r\n1;2,3\r\n",
       {{"x;y", "z"}, {"1;2", "3"}},
       {1, 2},
       ','},
      {"a header without separator", "Comment\r\nx,y\r\n", {{"Comment"}, {"x", "y"}}, {1, 2}, ','},
      {"quoted separators and doubled quotes",
       "\"a,b\",\"say \"\"hi\"\"\",\"\"\"\"\r\n",
       {{"a,b", "say \"hi\"", "\""}},
       {1},
       ','},
      {"line breaks inside quotes",
       "\"x\r\ny\",\"p\nq\rr\"\r\nz\r\n",
       {{"x\r\ny", "p\nq\rr"}, {"z"}},
       {1, 5},
       ','},
      {"empty lines are no rows", "\r\na\r\n\r\n\nb\r\n\r\n\n", {{"a"}, {"b"}}, {2, 5}, ','},
      {"empty fields", "a,\r\n,\r\n\"\"\r\n", {{"a", ""}, {"", ""}, {""}}, {1, 2, 3}, ','},
      {"a quote inside a field without quotes", "ab\"c,d\"\r\n", {{"ab\"c", "d\""}}, {1}, ','},
      {"blanks are kept", " a , b \r\n", {{" a ", " b "}}, {1}, ','},
      {"only a byte-order mark", "\xEF\xBB\xBF", {}, {}, ','},
      {"nothing", "", {}, {}, ','},
  };
  for (const Case& c : cases) {
    // The 4-byte buffer with 1-byte reads makes every quote, separator and line end fall on a
    // buffer edge at least once.
    for (const auto& [buffer, per_read] :
         {std::pair{kWhole, std::string::npos}, std::pair{4ul, 1ul}}) {
      const ReadResult result = ReadAll(c.text, buffer, per_read);
      EXPECT_EQ(result.rows, c.rows) << c.name << ", buffer " << buffer;
      EXPECT_EQ(result.lines, c.lines) << c.name << ", buffer " << buffer;
      EXPECT_EQ(result.separator, c.separator) << c.name << ", buffer " << buffer;
    }
  }
}

TEST(CsvReaderTest, RefusesTextsThatCannotBeSplit) {
  struct Case {
    std::string name;
    std::string text;
    long long line;
    std::size_t field;
    std::string reason;
  };
  const Case cases[] = {
      {"a quote that never closes", "a,b\r\nc,\"d\r\ne\r\n", 2, 1,
       "the quote that opens this field never closes"},
      {"text after a closing quote", "a,b\r\n\r\n\"x\"y,z\r\n", 3, 0,
       "text after the closing quote of this field"},
      {"UTF-16",
       "\xFF\xFE"
       "a\0,\0",
       1, CsvSyntaxError::kNoField, "the file is in UTF-16; save it as UTF-8 to import it"},
  };
  for (const Case& c : cases) {
    for (const auto& [buffer, per_read] :
         {std::pair{kWhole, std::string::npos}, std::pair{4ul, 1ul}}) {
      try {
        ReadAll(c.text, buffer, per_read);
        ADD_FAILURE() << c.name << ": no error";
      } catch (const CsvSyntaxError& error) {
        EXPECT_EQ(error.line(), c.line) << c.name;
        EXPECT_EQ(error.field(), c.field) << c.name;
        EXPECT_EQ(std::string(error.what()), c.reason) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace discat::csv
