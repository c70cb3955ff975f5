// Arbitrary bytes, taken two ways. As a CSV text for import: whatever it is, the import either
// keeps lines that fit their fields or names problems on lines of the text, and the lines it
// keeps come back unchanged from their own export. As a list file: the texts of every whole record
// go out as CSV and come back, byte for byte, without a problem. Anything else aborts.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Csv.h"
#include "catalogue/CsvCatalogue.h"
#include "catalogue/RecordImages.h"

namespace {

using Texts = std::array<std::string, discat::kColumnCount>;

// A failed check prints what went wrong and aborts, so the fuzzer keeps the input as a crash.
void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_csv: %s\n", what);
  std::abort();
}

// Hands out the text in pieces no larger than each requested size and returns 0 once it is used
// up.
class Source : public discat::ByteSource {
 public:
  explicit Source(std::string_view text) : text_(text) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, text_.size());
    std::copy_n(text_.data(), n, buffer);
    text_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view text_;
};

// Gathers every write, so Exported can return the whole CSV as one string.
class Sink : public discat::ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

Texts TextsOf(const discat::LineTexts& line) {
  return {std::string(line.demo_name), std::string(line.group), std::string(line.disk_id),
          std::string(line.size), std::string(line.comment)};
}

std::vector<Texts> LinesOf(const discat::PackedLines& packed) {
  std::vector<Texts> lines;
  packed.ForEach([&](const discat::LineTexts& line) { lines.push_back(TextsOf(line)); });
  return lines;
}

// The header row of column names goes first, then one row per line; Flush makes sure all bytes
// reach the sink before its text is returned.
std::string Exported(const std::vector<Texts>& lines) {
  Sink sink;
  discat::csv::CsvWriter writer(sink);
  writer.WriteRow(discat::messages::kCsvColumns);
  for (const Texts& line : lines) {
    const std::array<std::string_view, discat::kColumnCount> fields = {line[0], line[1], line[2],
                                                                       line[3], line[4]};
    writer.WriteRow(fields);
  }
  writer.Flush();
  return sink.text;
}

discat::CsvImport Imported(std::string_view csv, bool cut) {
  Source source(csv);
  return discat::ReadCsvLines(source, {.cut_long_texts = cut});
}

void FuzzImport(std::string_view csv, bool cut) {
  const discat::CsvImport import = Imported(csv, cut);
  // An upper bound on line numbers that counts CR and LF apart: "a\r\nb" has two lines but gives 2
  // + 2 = 4, and the 2 leaves room for a last line without an ending.
  const long long lines_in_text =
      2 + std::count_if(csv.begin(), csv.end(), [](char c) { return c == '\n' || c == '\r'; });
  // With any problem the import keeps no lines and lists at least one and at most kListedProblems
  // problems, each with a reason and a line within the bound.
  if (import.problem_count > 0) {
    Check(import.lines.Count() == 0, "lines kept despite a problem");
    Check(!import.problems.empty(), "problems counted but none listed");
    Check(import.problems.size() <= discat::kListedProblems, "too many problems listed");
    for (const discat::CsvProblem& problem : import.problems) {
      Check(problem.line >= 1 && problem.line <= lines_in_text, "a problem on no line of the text");
      Check(!problem.reason.empty(), "a problem without a reason");
    }
    return;
  }
  // Without problems, every kept text must fit its column's capacity.
  const std::vector<Texts> lines = LinesOf(import.lines);
  for (const Texts& line : lines) {
    for (std::size_t column = 0; column < line.size(); ++column) {
      Check(line[column].size() <= discat::kColumnCapacities[column], "a text beyond its field");
    }
  }
  // The kept texts already fit, so the round trip is imported without cutting and must give the
  // same lines with no problem.
  const discat::CsvImport again = Imported(Exported(lines), false);
  Check(again.problem_count == 0, "the export of imported lines does not import");
  Check(LinesOf(again.lines) == lines, "the export of imported lines imports otherwise");
}

// Takes the input as whole records of kRecordSize bytes; a tail shorter than one record is
// skipped.
void FuzzListFile(const std::uint8_t* data, std::size_t size) {
  std::vector<Texts> lines;
  for (std::size_t offset = 0; offset + discat::kRecordSize <= size;
       offset += discat::kRecordSize) {
    discat::RecordImage image;
    std::copy_n(data + offset, discat::kRecordSize, image);
    lines.push_back(TextsOf(discat::LoadedTexts(image)));
  }
  // Whatever bytes a record held, the texts LoadedTexts gives must survive export and import
  // unchanged.
  const discat::CsvImport import = Imported(Exported(lines), false);
  Check(import.problem_count == 0, "an exported list file does not import");
  Check(LinesOf(import.lines) == lines, "an exported list file imports otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // An odd first byte turns on cutting, so the same bytes drive both modes; an empty input imports
  // without cutting.
  FuzzImport(text, size > 0 && data[0] % 2 == 1);
  FuzzListFile(data, size);
  return 0;
}
