// The texts of a catalogue's CSV: the names of its columns, and what can be wrong in a CSV text
// that is to become a catalogue. A problem's text names the problem only; the line and column
// are put before it by whoever reports it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace discat::messages {

// The names of the CSV columns, in the order of the record's fields: the header row of an export
// and the names that an import looks for.
inline constexpr std::array<std::string_view, 5> kCsvColumns = {"Demo name", "Group", "Disk ID",
                                                                "Size", "Comment"};

inline constexpr std::string_view kCsvUtf16 =
    "the file is in UTF-16; save it as UTF-8 to import it";
inline constexpr std::string_view kCsvQuoteNeverCloses =
    "the quote that opens this field never closes";
inline constexpr std::string_view kCsvTextAfterQuote = "text after the closing quote of this field";
inline constexpr std::string_view kCsvColumnWithoutName = "a column without a name in the header";

std::string CsvEmptyFile();
std::string CsvUnknownColumn(std::string_view name);
std::string CsvColumnNamedTwice(std::string_view name);
std::string CsvTooManyFields(std::size_t fields, std::size_t columns);
std::string CsvInvalidUtf8(std::string_view bytes);
std::string CsvNotInCodePage(char32_t character, std::string_view utf8);
std::string CsvTextTooLong(std::size_t characters, std::size_t capacity);

}  // namespace discat::messages
