#include "catalogue/Csv.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "catalogue/CsvMessages.h"
#include "codepage/Utf8.h"

namespace discat::csv {

namespace {

// 64 KiB a write: few enough calls for a CSV of many megabytes, small enough to stay in the
// allocator's reused blocks.
constexpr std::size_t kWriterBufferBytes = std::size_t{1} << 16;

// Characters that make a field need quotes wherever they stand in it.
constexpr std::array<bool, 256> MakeQuoteTable() {
  std::array<bool, 256> table{};
  table[','] = table['"'] = table['\r'] = table['\n'] = true;
  return table;
}

constexpr std::array<bool, 256> kNeedsQuotes = MakeQuoteTable();

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (IsBlank(field.front()) || IsBlank(field.back())) return true;
  for (const char c : field) {
    if (kNeedsQuotes[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

}  // namespace

// ---- Writing ----

CsvWriter::CsvWriter(ByteSink& sink) : sink_(sink), buffer_(kWriterBufferBytes) {}

void CsvWriter::MakeRoom(std::size_t bytes) {
  if (buffer_.size() - used_ >= bytes) return;
  Flush();
  if (buffer_.size() < bytes) buffer_.resize(bytes);
}

void CsvWriter::WriteRow(std::span<const std::string_view> fields) {
  // At most three UTF-8 bytes for a byte and two for a quote, two quotes and a separator a field,
  // and the line end; one more for the four-byte moves of AppendField.
  std::size_t most = 3;
  for (const std::string_view field : fields) most += 3 * field.size() + 3;
  MakeRoom(most + 4);
  char* out = buffer_.data() + used_;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) *out++ = ',';
    out = AppendField(out, fields[i]);
  }
  *out++ = '\r';
  *out++ = '\n';
  used_ = static_cast<std::size_t>(out - buffer_.data());
}

char* CsvWriter::AppendField(char* out, std::string_view field) {
  const auto& utf8 = cp1250::Utf8Table();
  const bool quoted = NeedsQuotes(field);
  if (quoted) *out++ = '"';
  for (const char c : field) {
    const cp1250::Utf8Bytes& character = utf8[static_cast<unsigned char>(c)];
    if (quoted && c == '"') *out++ = '"';
    std::memcpy(out, character.bytes, 4);
    out += character.length;
  }
  if (quoted) *out++ = '"';
  return out;
}

void CsvWriter::Flush() {
  if (used_ == 0) return;
  const std::size_t used = used_;
  used_ = 0;
  sink_.Write(std::string_view(buffer_.data(), used));
}

// ---- Reading ----

CsvSyntaxError::CsvSyntaxError(long long line, std::size_t field, const std::string& reason)
    : std::runtime_error(reason), line_(line), field_(field) {}

std::string_view CsvRow::Field(std::size_t index) const {
  const Span& span = fields_[index];
  return std::string_view(text_).substr(span.begin, span.end - span.begin);
}

CsvReader::CsvReader(ByteSource& source, std::size_t buffer_bytes)
    : source_(source), buffer_(std::max<std::size_t>(buffer_bytes, 4)) {}

bool CsvReader::Refill() {
  if (at_end_) return false;
  position_ = 0;
  end_ = source_.Read(buffer_.data(), buffer_.size());
  at_end_ = end_ == 0;
  return !at_end_;
}

// Reads into the free end of the buffer until it is full or the source has given everything (a
// pipe hands over a little at a time).
void CsvReader::FillBuffer() {
  while (end_ < buffer_.size() && !at_end_) {
    const std::size_t got = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
    at_end_ = got == 0;
    end_ += got;
  }
}

// Looks for the separator in the first line as far as it is in the buffer: true once the first
// comma or semicolon outside quotes or the line's end is found.
bool CsvReader::FindSeparator() {
  bool in_quotes = false;
  for (std::size_t i = position_; i < end_; ++i) {
    const char c = buffer_[i];
    if (c == '"') in_quotes = !in_quotes;
    if (in_quotes) continue;
    if (c == '\r' || c == '\n') return true;
    if (c == ',' || c == ';') {
      separator_ = c;
      return true;
    }
  }
  return false;
}

// Skips a byte-order mark and takes the separator from the first line, with as much of the text
// in the buffer as that needs.
void CsvReader::Start() {
  started_ = true;
  FillBuffer();
  const std::string_view start(buffer_.data(), end_);
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    throw CsvSyntaxError(1, CsvSyntaxError::kNoField, std::string(messages::kCsvUtf16));
  }
  if (start.starts_with("\xEF\xBB\xBF")) position_ = 3;
  while (!FindSeparator() && !at_end_) {
    buffer_.resize(buffer_.size() * 2);
    FillBuffer();
  }
  ends_field_[static_cast<unsigned char>(separator_)] = true;
  ends_field_['\r'] = ends_field_['\n'] = true;
}

// Consumes a line end that Peek() returned: CRLF, LF or a lone CR.
void CsvReader::EndLine(int line_end) {
  ++position_;
  if (line_end == '\r' && Peek() == '\n') ++position_;
  ++line_;
}

bool CsvReader::ReadRow(CsvRow& row) {
  if (!started_) Start();
  row.text_.clear();
  row.fields_.clear();
  int c = Peek();
  while (c == '\r' || c == '\n') {
    EndLine(c);
    c = Peek();
  }
  if (c < 0) return false;
  for (;;) {
    row.fields_.push_back({row.text_.size(), 0, line_});
    if (Peek() == '"') {
      ReadQuoted(row);
    } else {
      ReadUnquoted(row);
    }
    row.fields_.back().end = row.text_.size();
    c = Peek();
    if (c == separator_) {
      ++position_;
      continue;
    }
    if (c >= 0) EndLine(c);
    return true;
  }
}

void CsvReader::ReadUnquoted(CsvRow& row) {
  for (;;) {
    if (Peek() < 0) return;
    const std::size_t start = position_;
    while (position_ < end_) {
      if (ends_field_[static_cast<unsigned char>(buffer_[position_])]) break;
      ++position_;
    }
    row.text_.append(buffer_.data() + start, position_ - start);
    if (position_ < end_) return;
  }
}

void CsvReader::ReadQuoted(CsvRow& row) {
  const long long opening_line = line_;
  const std::size_t field = row.fields_.size() - 1;
  ++position_;
  for (;;) {
    if (Peek() < 0) {
      throw CsvSyntaxError(opening_line, field, std::string(messages::kCsvQuoteNeverCloses));
    }
    const std::size_t start = position_;
    while (position_ < end_ && buffer_[position_] != '"' && buffer_[position_] != '\r' &&
           buffer_[position_] != '\n') {
      ++position_;
    }
    row.text_.append(buffer_.data() + start, position_ - start);
    if (position_ == end_) continue;
    const char c = buffer_[position_++];
    if (c == '\n') {
      row.text_ += c;
      ++line_;
      continue;
    }
    if (c == '\r') {
      row.text_ += c;
      if (Peek() != '\n') ++line_;
      continue;
    }
    // A quote: doubled it stands for itself, otherwise it closes the field.
    const int next = Peek();
    if (next == '"') {
      row.text_ += '"';
      ++position_;
      continue;
    }
    if (next >= 0 && next != separator_ && next != '\r' && next != '\n') {
      throw CsvSyntaxError(line_, field, std::string(messages::kCsvTextAfterQuote));
    }
    return;
  }
}

}  // namespace discat::csv
