// CSV text as RFC 4180 describes it, in UTF-8, for texts that the catalogue keeps in
// Windows-1250: a writer that quotes a field only where it must, a reader that takes what
// spreadsheets write (comma or semicolon, CRLF, LF or CR line ends, a byte-order mark, quoted
// fields over several lines). The texts are converted by codepage/Utf8.h.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ByteStreams.h"

namespace discat::csv {

// Writes rows of Windows-1250 texts as UTF-8 CSV lines: comma separator, CRLF line ends, a field
// quoted when it holds a comma, a quote, a line break or a leading or trailing blank, and quotes
// in it doubled. Rows are collected in a large buffer; Flush() hands the rest to the sink.
class CsvWriter {
 public:
  explicit CsvWriter(ByteSink& sink);
  void WriteRow(std::span<const std::string_view> fields);
  void Flush();

 private:
  void MakeRoom(std::size_t bytes);
  char* AppendField(char* out, std::string_view field);

  ByteSink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

// A CSV text that cannot be split into rows: a quote that never closes, text after a closing
// quote, a text in UTF-16. line is the line of the CSV on which it stands, field the index of the
// field in its row (kNoField for the file as a whole).
class CsvSyntaxError : public std::runtime_error {
 public:
  static constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
  CsvSyntaxError(long long line, std::size_t field, const std::string& reason);
  long long line() const { return line_; }
  std::size_t field() const { return field_; }

 private:
  long long line_;
  std::size_t field_;
};

// One row of fields, unquoted, in the bytes of the file. Lines count from 1; a field with line
// breaks inside quotes spans several.
class CsvRow {
 public:
  std::size_t Count() const { return fields_.size(); }
  std::string_view Field(std::size_t index) const;
  // The line on which the field starts.
  long long FieldLine(std::size_t index) const { return fields_[index].line; }
  // The line on which the row starts.
  long long Line() const { return fields_.empty() ? 0 : fields_.front().line; }

 private:
  friend class CsvReader;
  struct Span {
    std::size_t begin;
    std::size_t end;
    long long line;
  };
  std::string text_;
  std::vector<Span> fields_;
};

// Reads rows from a CSV text. A byte-order mark at the start is skipped. The separator is taken
// from the first line: its first comma or semicolon outside quotes (a comma when it has none).
// CRLF, LF and a lone CR end a row outside quotes; inside quotes they belong to the field. A line
// with nothing on it is no row. A quote inside a field that does not start with one is an
// ordinary character.
class CsvReader {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;
  // buffer_bytes (at least 4) is how much is asked of the source at a time.
  explicit CsvReader(ByteSource& source, std::size_t buffer_bytes = kBufferBytes);
  // Reads the next row; false at the end of the text. Throws CsvSyntaxError.
  bool ReadRow(CsvRow& row);
  char Separator() const { return separator_; }

 private:
  void Start();
  void FillBuffer();
  bool FindSeparator();
  bool Refill();
  int Peek() {
    if (position_ == end_ && !Refill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
  }
  void EndLine(int line_end);
  void ReadUnquoted(CsvRow& row);
  void ReadQuoted(CsvRow& row);

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool started_ = false;
  // Whether the source has given its last byte.
  bool at_end_ = false;
  char separator_ = ',';
  long long line_ = 1;
  // The bytes that end a field without quotes: the separator and the line-end characters.
  std::array<bool, 256> ends_field_{};
};

}  // namespace discat::csv
