/*
 * Builds the window's composed texts from fixed pieces: a number appended to a status prefix, a
 * search text quoted between a prefix and " !", and the journal questions and notices, which all
 * but UnreadableJournal and JournalFailed open with KeptChanges, naming how many changes were kept
 * and when they were made. Each function returns a new string.
 */
#include "window/Messages.h"

#include <ctime>

namespace discat::messages {

namespace {

// The text goes in double quotes between the prefix and " !"; for example, prefix "X : " with text
// "abc" gives X : "abc" !.
std::string Quoted(std::string_view prefix, std::string_view text) {
  std::string message(prefix);
  message += '"';
  message += text;
  message += "\" !";
  return message;
}

// The number follows with no separator, so the prefixes end in a blank; kTotalLines with 42 gives
// "  Total lines : 42".
std::string WithNumber(std::string_view text, long long number) {
  return std::string(text) + std::to_string(number);
}

// A time as the user's clock showed it.
std::string LocalTime(long long seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[32];
  // A time the local zone cannot convert, or a text that does not fit the buffer (strftime returns
  // 0), gives "an unknown time" instead of an empty or partial text.
  if (localtime_r(&time, &local) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
    return "an unknown time";
  }
  return text;
}

// "Discat was not closed normally and kept 3 unsaved changes of discat.lst, made from ... to ...".
std::string KeptChanges(long long changes, long long first, long long last) {
  // Exactly one change takes the singular, so 1 gives "1 unsaved change" and 3 gives "3 unsaved
  // changes".
  std::string text = "Discat was not closed normally and kept " + std::to_string(changes) +
                     (changes == 1 ? " unsaved change" : " unsaved changes") + " of discat.lst, ";
  // Equal first and last times, as with a single change, name one moment instead of a range.
  if (first == last) return text + "made at " + LocalTime(first);
  return text + "made from " + LocalTime(first) + " to " + LocalTime(last);
}

// The damaged text starts with a blank so that it reads on after the preceding full stop;
// undamaged adds nothing.
std::string RestOfJournal(bool damaged) {
  return damaged ? " The rest of its journal was unreadable." : "";
}

}  // namespace

std::string RestoreQuestion(long long changes, long long first, long long last, bool damaged) {
  return KeptChanges(changes, first, last) + "." + RestOfJournal(damaged) +
         " Do you want to restore them?";
}

std::string KeepRecoveredQuestion(long long changes, long long first, long long last, bool damaged,
                                  std::string_view file_name) {
  return KeptChanges(changes, first, last) +
         ", but discat.lst was changed by another program since, so they cannot be restored "
         "onto it." +
         RestOfJournal(damaged) + " Do you want to keep the recovered catalogue as " +
         std::string(file_name) + "?";
}

std::string CannotRestore(long long changes, long long first, long long last,
                          std::string_view kept_in) {
  return KeptChanges(changes, first, last) +
         ", but discat.lst was changed by another program since and the catalogue they were "
         "made on is lost, so they cannot be restored. They are kept in " +
         std::string(kept_in) + ".";
}

std::string UnreadableJournal(std::string_view kept_in) {
  return "Discat was not closed normally and kept unsaved changes of discat.lst, but they "
         "could not be read. They are kept in " +
         std::string(kept_in) + ".";
}

std::string JournalFailed(std::string_view failure) {
  return "Discat cannot write its journal of unsaved changes (" + std::string(failure) +
         "). Your changes are not protected against a crash until they are saved.";
}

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
