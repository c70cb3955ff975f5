/*
 * Moves the catalogue between the list file and CSV. ExportList writes a header row and one
 * CsvWriter row for each record. ReadCsvLines maps the header's names to record fields, converts
 * each field from UTF-8 to Windows-1250 and packs the accepted lines into PackedLines blocks;
 * every problem goes into the CsvImport through ProblemList, and any problem at all empties the
 * lines. WriteListFile then takes the folder's lock, checks the mode and the expected state, and
 * writes the old records (kAppend) followed by the packed lines through RecordWriter, checking for
 * a stop before each record and before Close.
 */
#include "catalogue/CsvCatalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "catalogue/Csv.h"
#include "catalogue/CsvMessages.h"
#include "catalogue/RecordImages.h"
#include "codepage/Utf8.h"

namespace discat {

namespace {

// The order here is the order of kCsvColumns and kColumnCapacities; Add and Unpack rely on it too.
// The views refer to the same characters as texts.
std::array<std::string_view, kColumnCount> FieldsOf(const LineTexts& texts) {
  return {texts.demo_name, texts.group, texts.disk_id, texts.size, texts.comment};
}

// ---- Reading ----

class ProblemList {
 public:
  explicit ProblemList(CsvImport& import) : import_(import) {}
  // Every problem is counted, but only the first kListedProblems are kept: the 21st raises
  // problem_count to 21 and is not listed.
  void Add(CsvProblem::Kind kind, long long line, std::string column, std::string reason) {
    ++import_.problem_count;
    if (import_.problems.size() < kListedProblems) {
      import_.problems.push_back({kind, line, std::move(column), std::move(reason)});
    }
  }
  // Goes by the count, not by the list, so problems that were counted but not listed still count.
  bool Any() const { return import_.problem_count > 0; }

 private:
  CsvImport& import_;
};

// Only spaces and tabs are trimmed, so a header name such as " Group " still matches.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Only ASCII A to Z fold, 'A' (65) to 'a' (97); bytes above 0x7F compare as they are.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The index found is both the position in kCsvColumns and the record field.
std::optional<std::size_t> ColumnNamed(std::string_view name) {
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    if (EqualIgnoringCase(name, messages::kCsvColumns[column])) return column;
  }
  return std::nullopt;
}

std::string QuotedName(std::size_t column) {
  // Appended rather than "\"" + ...: GCC 12 at -O3 sees a false overlap (-Wrestrict) in that.
  std::string quoted = "\"";
  quoted += messages::kCsvColumns[column];
  quoted += '"';
  return quoted;
}

// The record field of each header field, with a problem for a name that is empty, unknown or
// given twice.
std::vector<std::size_t> MapHeader(const csv::CsvRow& header, ProblemList& problems) {
  std::vector<std::size_t> columns;
  std::array<bool, kColumnCount> seen{};
  for (std::size_t i = 0; i < header.Count(); ++i) {
    const std::string_view name = TrimBlanks(header.Field(i));
    const std::string position = std::to_string(i + 1);
    const std::optional<std::size_t> column = ColumnNamed(name);
    // An empty name is tested first, so it is reported as nameless rather than as unknown.
    if (name.empty()) {
      problems.Add(CsvProblem::Kind::kHeader, header.FieldLine(i), position,
                   std::string(messages::kCsvColumnWithoutName));
    } else if (!column) {
      problems.Add(CsvProblem::Kind::kHeader, header.FieldLine(i), position,
                   messages::CsvUnknownColumn(name));
    } else if (seen[*column]) {
      problems.Add(CsvProblem::Kind::kHeader, header.FieldLine(i), position,
                   messages::CsvColumnNamedTwice(messages::kCsvColumns[*column]));
    } else {
      seen[*column] = true;
    }
    // A field with a header problem gets column 0, but ReadRows stops after any header problem, so
    // no text is ever stored through that placeholder.
    columns.push_back(column.value_or(0));
  }
  return columns;
}

// The line within a field on which its byte at offset stands, counted from the field's first.
long long LinesBefore(std::string_view text, std::size_t offset) {
  // A CRLF counts as one break: in "a\r\nb" up to offset 3, the CR at 1 is followed by LF and is
  // skipped, and the LF at 2 counts, giving 1.
  long long lines = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++lines;
    }
  }
  return lines;
}

// Converts one field into its record text; false, with a problem, when it cannot be stored.
bool ConvertField(const csv::CsvRow& row, std::size_t field, std::size_t column,
                  const ImportOptions& options, std::string& text, ProblemList& problems) {
  const std::string_view utf8 = row.Field(field);
  text.clear();
  const cp1250::DecodeProblem decoded = cp1250::AppendCodePage1250(utf8, text);
  // A decoding problem is placed on the line of the bad byte within a field that spans several
  // lines; the too-long problem below uses the line on which the field starts.
  const long long line = row.FieldLine(field) + LinesBefore(utf8, decoded.offset);
  switch (decoded.kind) {
    case cp1250::DecodeProblem::Kind::kInvalidUtf8:
      problems.Add(CsvProblem::Kind::kInvalidUtf8, line, QuotedName(column),
                   messages::CsvInvalidUtf8(decoded.bytes));
      return false;
    case cp1250::DecodeProblem::Kind::kNotInCodePage:
      problems.Add(CsvProblem::Kind::kNotInCodePage, line, QuotedName(column),
                   messages::CsvNotInCodePage(decoded.character, decoded.bytes));
      return false;
    case cp1250::DecodeProblem::Kind::kNone:
      break;
  }
  // Windows-1250 uses one byte for each character, so bytes are characters here: a Disk ID of 25
  // is cut to 20 when cutting is allowed, and is otherwise reported as 5 more than 20.
  const std::size_t capacity = kColumnCapacities[column];
  if (text.size() <= capacity) return true;
  if (options.cut_long_texts) {
    text.resize(capacity);
    return true;
  }
  problems.Add(CsvProblem::Kind::kTooLong, row.FieldLine(field), QuotedName(column),
               messages::CsvTextTooLong(text.size(), capacity));
  return false;
}

// An error in the header itself arrives while columns is still empty, so a syntax error in its
// third field is shown as "3".
std::string ColumnOfField(const std::vector<std::size_t>& columns, std::size_t field) {
  if (field == csv::CsvSyntaxError::kNoField) return "";
  if (field < columns.size()) return QuotedName(columns[field]);
  return std::to_string(field + 1);
}

void ReadRows(csv::CsvReader& reader, const ImportOptions& options, CsvImport& import,
              ProblemList& problems, std::vector<std::size_t>& columns) {
  csv::CsvRow row;
  if (!reader.ReadRow(row)) {
    // A text with no row at all, even after blank lines, is an empty file.
    problems.Add(CsvProblem::Kind::kHeader, 1, "", messages::CsvEmptyFile());
    return;
  }
  columns = MapHeader(row, problems);
  // After any header problem no data row is read, so the lines are never built on a wrong mapping.
  if (problems.Any()) return;
  std::array<std::string, kColumnCount> texts;
  while (reader.ReadRow(row)) {
    // A row with too many fields is reported and skipped. A row with fewer fields is kept, and the
    // columns it does not reach stay empty.
    if (row.Count() > columns.size()) {
      problems.Add(CsvProblem::Kind::kFieldCount, row.Line(), "",
                   messages::CsvTooManyFields(row.Count(), columns.size()));
      continue;
    }
    // The texts are reused from row to row; clearing them keeps every column that the header or
    // this row leaves out empty.
    for (std::string& text : texts) text.clear();
    bool stored = true;
    for (std::size_t field = 0; field < row.Count(); ++field) {
      // &= does not short-circuit, so every field is converted and each bad field of a row is
      // reported, not only the first.
      stored &= ConvertField(row, field, columns[field], options, texts[columns[field]], problems);
    }
    // Once any problem has been seen no further line is stored, since ReadCsvLines would discard
    // the lines anyway.
    if (stored && !problems.Any()) {
      import.lines.Add({texts[0], texts[1], texts[2], texts[3], texts[4]});
    }
  }
}

}  // namespace

long long ExportList(RecordReader& list, ByteSink& sink) {
  csv::CsvWriter writer(sink);
  // Flush below hands whatever is still buffered to the sink; the rows are not complete without
  // it.
  writer.WriteRow(messages::kCsvColumns);
  RecordImage image;
  while (list.Position() < list.RecordCount()) {
    list.Read(image);
    writer.WriteRow(FieldsOf(LoadedTexts(image)));
  }
  writer.Flush();
  // The position after the loop, which is the number of records read.
  return list.Position();
}

// ---- Packed lines ----

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 16;
// A line at its longest: five length bytes and 280 characters.
constexpr std::size_t kMostLineBytes = kColumnCount + 80 + 80 + 20 + 20 + 80;

// A single length byte holds the size, so a text may be at most 255 bytes long; the capacities of
// at most 80 stay well within that. For example, "ABC" packs as 3, 'A', 'B', 'C'.
char* PackText(char* at, std::string_view text) {
  *at++ = static_cast<char>(text.size());
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

const char* UnpackText(const char* at, std::string_view& text) {
  const auto length = static_cast<unsigned char>(*at++);
  // The view points into the block's bytes rather than copying them, so it is valid only as long
  // as the block.
  text = std::string_view(at, length);
  return at + length;
}

}  // namespace

void PackedLines::Add(const LineTexts& texts) {
  // A new block starts when the room left is less than the longest line, so a line never spans two
  // blocks, which ForEach relies on. With 65300 bytes used, 236 remain, fewer than 285.
  if (blocks_.empty() || kBlockBytes - blocks_.back().used < kMostLineBytes) {
    // The bytes are left uninitialised; only the bytes below used are ever read.
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(kBlockBytes), 0});
  }
  Block& block = blocks_.back();
  char* at = block.bytes.get() + block.used;
  for (const std::string_view text : FieldsOf(texts)) at = PackText(at, text);
  block.used = static_cast<std::size_t>(at - block.bytes.get());
  ++count_;
}

// This must unpack in the same order in which Add packs, through FieldsOf.
const char* PackedLines::Unpack(const char* at, LineTexts& texts) {
  at = UnpackText(at, texts.demo_name);
  at = UnpackText(at, texts.group);
  at = UnpackText(at, texts.disk_id);
  at = UnpackText(at, texts.size);
  return UnpackText(at, texts.comment);
}

CsvImport ReadCsvLines(ByteSource& source, const ImportOptions& options) {
  CsvImport import;
  ProblemList problems(import);
  std::vector<std::size_t> columns;
  csv::CsvReader reader(source);
  try {
    // A CsvSyntaxError ends the reading where it stands; a read failure from the source is not
    // caught and passes to the caller.
    ReadRows(reader, options, import, problems, columns);
  } catch (const csv::CsvSyntaxError& error) {
    problems.Add(CsvProblem::Kind::kSyntax, error.line(), ColumnOfField(columns, error.field()),
                 error.what());
  }
  // The caller gets either every line or none.
  if (problems.Any()) import.lines = PackedLines();
  return import;
}

// ---- Writing the list file ----

ListFileExists::ListFileExists(const std::string& path)
    : std::runtime_error(path + " already exists") {}

ListFileChanged::ListFileChanged(const std::string& path)
    : std::runtime_error(path + " was changed by another program") {}

ListWriteStopped::ListWriteStopped() : std::runtime_error("stopped") {}

ListFileState StateOfListFile(const std::string& path) {
  ListFileState state;
  state.stamp = StampOf(path);
  // A file that does not exist gets no hash.
  if (state.stamp.exists) state.hash = ContentHashOf(path);
  return state;
}

void WriteListFile(const std::string& path, ListWriteMode mode, const PackedLines& lines,
                   const FileCalls& calls, const ListWriteGuard& guard) {
  // With no stop function set, the write is never stopped.
  const auto stop_requested = [&guard] { return guard.stop && guard.stop(); };
  const auto check_stop = [&stop_requested] {
    if (stop_requested()) throw ListWriteStopped();
  };
  // As a local built first, the lock is destroyed after writer and old_list, so it covers the
  // rename in Close and the writer's cleanup.
  const ListLock lock(path, ListLock::Wait::kUntilFree, {guard.on_wait, stop_requested, nullptr},
                      calls);
  // A lock that does not allow saving ends the write as a stop.
  if (!lock.MaySave()) throw ListWriteStopped();
  struct stat status {};
  // lstat counts a symbolic link at path as an existing file even when its target is missing.
  if (mode == ListWriteMode::kCreate && lstat(path.c_str(), &status) == 0) {
    throw ListFileExists(path);
  }
  // Both checks run under the lock, which stays held until the rename.
  if (guard.expected && !FileStillHolds(path, guard.expected->stamp, guard.expected->hash, calls)) {
    throw ListFileChanged(path);
  }
  std::optional<RecordReader> old_list;
  if (mode == ListWriteMode::kAppend) old_list.emplace(path, calls);
  RecordWriter writer(path, calls);
  RecordImage image;
  if (old_list) {
    RecordImage loaded;
    while (old_list->Position() < old_list->RecordCount()) {
      check_stop();
      old_list->Read(loaded);
      // Old records pass through LoadedTexts and MakeSavedImage, as loading and saving them in the
      // window would.
      MakeSavedImage(LoadedTexts(loaded), image);
      writer.Write(image);
    }
    old_list->Close();
  }
  lines.ForEach([&](const LineTexts& texts) {
    check_stop();
    MakeSavedImage(texts, image);
    writer.Write(image);
  });
  // This last check means a stop after the final record still leaves the old file in place.
  check_stop();
  writer.Close();
}

}  // namespace discat
