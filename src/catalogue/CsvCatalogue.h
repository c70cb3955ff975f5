// The catalogue as CSV: the list file written out as rows of five texts, and rows read back into
// a new list file with the window's own save. The columns are named in a header row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ByteStreams.h"
#include "catalogue/CsvMessages.h"
#include "catalogue/ListFile.h"
#include "catalogue/ListLock.h"
#include "catalogue/ProductionRecord.h"

namespace discat {

// The CSV columns (named in messages::kCsvColumns), in the order of the record's fields and with
// their capacities.
inline constexpr std::size_t kColumnCount = messages::kCsvColumns.size();
inline constexpr std::array<std::size_t, kColumnCount> kColumnCapacities = {80, 80, 20, 20, 80};

// Writes a header row and one row for each record of the list, in file order, with the texts
// that loading gives (a length byte above its field's capacity cut to the capacity). Returns the
// number of records. A failure to read the list throws IoError; the sink throws its own.
long long ExportList(RecordReader& list, ByteSink& sink);

// Lines of texts kept one after another in large blocks: each text a length byte and its
// characters, so a catalogue read from CSV costs about the CSV's size in memory, not 286 bytes a
// line.
class PackedLines {
 public:
  // Adds a line; each text must fit its field.
  void Add(const LineTexts& texts);
  long long Count() const { return count_; }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Block& block : blocks_) {
      const char* at = block.bytes.get();
      const char* end = at + block.used;
      while (at < end) {
        LineTexts texts;
        at = Unpack(at, texts);
        visit(texts);
      }
    }
  }

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
  };
  static const char* Unpack(const char* at, LineTexts& texts);

  std::vector<Block> blocks_;
  long long count_ = 0;
};

// One thing wrong in a CSV text: the line it stands on, the column ("Comment", or the column's
// number in the header where no name applies; empty when it is not in one column) and why.
struct CsvProblem {
  enum class Kind { kSyntax, kHeader, kFieldCount, kInvalidUtf8, kNotInCodePage, kTooLong };
  Kind kind;
  long long line;
  std::string column;
  std::string reason;
};

struct CsvImport {
  PackedLines lines;
  // The first kListedProblems problems, in the order of the file; problem_count counts all.
  std::vector<CsvProblem> problems;
  long long problem_count = 0;
};

inline constexpr std::size_t kListedProblems = 20;

struct ImportOptions {
  // Cut a text longer than its field to the field's capacity instead of refusing it.
  bool cut_long_texts = false;
};

// Reads a CSV text whose header names the columns, in any order and any letter case. A column
// that the header leaves out is empty in every line, and so is a column that a row's fields do
// not reach. The lines are kept only when there is no problem at all. The source throws its own
// read failures.
CsvImport ReadCsvLines(ByteSource& source, const ImportOptions& options);

enum class ListWriteMode {
  kCreate,   // the list file must not exist yet
  kReplace,  // the lines replace whatever the list file held
  kAppend,   // the lines follow the records of the existing list file
};

// The list file exists where kCreate needs it not to.
class ListFileExists : public std::runtime_error {
 public:
  explicit ListFileExists(const std::string& path);
};

// The list file changed since the import began (ListWriteGuard::expected).
class ListFileChanged : public std::runtime_error {
 public:
  explicit ListFileChanged(const std::string& path);
};

// The write was stopped (ListWriteGuard::stop) before its rename.
class ListWriteStopped : public std::runtime_error {
 public:
  ListWriteStopped();
};

// What the list file held at one moment: its stamp and, where it exists, the hash of its records.
struct ListFileState {
  FileStamp stamp;
  std::optional<std::uint64_t> hash;
};
ListFileState StateOfListFile(const std::string& path);

struct ListWriteGuard {
  // What the list file must still hold once the folder's lock is taken; without it, anything.
  std::optional<ListFileState> expected;
  // Called once when another program holds the folder's lock, before the waiting starts.
  std::function<void()> on_wait;
  // Asked while waiting for the lock and before each record and the rename: true stops the
  // write, and the temporary file goes.
  std::function<bool()> stop;
};

// Writes the list file with the save of the window: each record written as MakeSavedImage makes
// it, into a temporary file that replaces the list file once it is whole on disk. Like the
// window's save, it holds the folder's lock (ListLock.h) from its check of the file to the rename,
// waiting while another program holds it. In kAppend mode the old records come first, as loading
// and saving them again would leave them. The old file stays as it was on any failure.
void WriteListFile(const std::string& path, ListWriteMode mode, const PackedLines& lines,
                   const FileCalls& calls = FileCalls::System(), const ListWriteGuard& guard = {});

}  // namespace discat
