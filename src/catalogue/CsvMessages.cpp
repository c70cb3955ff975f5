#include "catalogue/CsvMessages.h"

#include <cstdio>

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

// The length of the well-formed UTF-8 sequence at the start of text, 0 when it is none.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// A text from the CSV file as a message may show it on a terminal: control characters (C0, DEL,
// the C1 range) and bytes that are no UTF-8 are written as \xNN, so that none of them reaches
// the terminal as a command.
std::string Printable(std::string_view text) {
  std::string printable;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      printable += text[i++];
      continue;
    }
    const std::size_t length = byte >= 0x80 ? Utf8SequenceLength(text.substr(i)) : 0;
    const bool c1_control =
        length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length > 0 && !c1_control) {
      printable.append(text.substr(i, length));
      i += length;
      continue;
    }
    const std::size_t escaped = c1_control ? 2 : 1;
    for (std::size_t k = 0; k < escaped; ++k) {
      printable += "\\x" + Hex(static_cast<unsigned char>(text[i + k]), 2);
    }
    i += escaped;
  }
  return printable;
}

}  // namespace

std::string CsvEmptyFile() {
  return "the file is empty: its first line must name the columns, as in " + ColumnList(",");
}

std::string CsvUnknownColumn(std::string_view name) {
  return "unknown column \"" + Printable(name) + "\"; the columns are " + ColumnList(", ");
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
