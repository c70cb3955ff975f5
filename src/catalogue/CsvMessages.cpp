#include "catalogue/CsvMessages.h"

#include <cstdio>

#include "catalogue/CsvCatalogue.h"

namespace discat::messages {

namespace {

// "Demo name, Group, Disk ID, Size, Comment", with the given separator.
std::string ColumnList(std::string_view separator) {
  std::string list;
  for (const std::string_view column : kCsvColumns) {
    if (!list.empty()) list += separator;
    list += column;
  }
  return list;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

std::string CsvEmptyFile() {
  return "the file is empty: its first line must name the columns, as in " + ColumnList(",");
}

std::string CsvUnknownColumn(std::string_view name) {
  return "unknown column \"" + std::string(name) + "\"; the columns are " + ColumnList(", ");
}

std::string CsvColumnNamedTwice(std::string_view name) {
  return "the column \"" + std::string(name) + "\" is named twice";
}

std::string CsvTooManyFields(std::size_t fields, std::size_t columns) {
  return std::to_string(fields) + " fields, more than the " + std::to_string(columns) +
         (columns == 1 ? " column" : " columns") + " of the header";
}

std::string CsvInvalidUtf8(std::string_view bytes) {
  std::string text = bytes.size() == 1 ? "invalid UTF-8: the byte" : "invalid UTF-8: the bytes";
  for (const char byte : bytes) text += " 0x" + Hex(static_cast<unsigned char>(byte), 2);
  return text;
}

// The character itself is shown only where it prints; a control character shows as its number.
std::string CsvNotInCodePage(char32_t character, std::string_view utf8) {
  std::string text = "the character U+" + Hex(static_cast<unsigned>(character), 4);
  if (character >= 0xA0) text += " (" + std::string(utf8) + ")";
  return text + " is not in Windows-1250";
}

std::string CsvTextTooLong(std::size_t characters, std::size_t capacity) {
  return "a text of " + std::to_string(characters) + " characters, " +
         std::to_string(characters - capacity) + " more than the field's " +
         std::to_string(capacity);
}

}  // namespace discat::messages
