#include "catalogue/Messages.h"

namespace discat::messages {

namespace {

std::string Quoted(std::string_view prefix, std::string_view text) {
  std::string message(prefix);
  message += '"';
  message += text;
  message += "\" !";
  return message;
}

std::string WithNumber(std::string_view text, long long number) {
  return std::string(text) + std::to_string(number);
}

}  // namespace

std::string TotalLines(long long count) {
  return WithNumber(kTotalLines, count);
}
std::string ListLoading(long long record) {
  return WithNumber(kListLoading, record);
}
std::string ListWriting(long long record) {
  return WithNumber(kListWriting, record);
}

std::string NoneObjectsFound(std::string_view text) {
  return Quoted("None objects found with substring : ", text);
}

std::string NoMoreObjectsFound(std::string_view text) {
  return Quoted("No more objects found with substring : ", text);
}

std::string ListIndexOutOfBounds(long long index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}

std::string ListFileTooLarge(long long lines) {
  return "discat.lst is too large: its " + std::to_string(lines) +
         " lines do not fit into this computer's memory";
}

std::string IoErrorMessage(int code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

std::string ErrorReportText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

}  // namespace discat::messages
