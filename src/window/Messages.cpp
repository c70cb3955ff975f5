#include "window/Messages.h"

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

}  // namespace discat::messages
