// The texts of discat-convert: its help, its usage errors and its reports. Texts about a CSV
// text's problems are the catalogue's (catalogue/CsvMessages.h), the failure table's too.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/ListCheck.h"

namespace discat::convert::messages {

inline constexpr std::string_view kProgram = "discat-convert";
inline constexpr std::string_view kStandardInput = "(standard input)";
inline constexpr std::string_view kStandardOutput = "(standard output)";

std::string Help();
std::string Version();

// Usage errors; each is followed by kTryHelp.
inline constexpr std::string_view kTryHelp = "Try 'discat-convert --help' for more information.";
inline constexpr std::string_view kMissingCommand = "missing command";
inline constexpr std::string_view kReplaceAndAppend = "--replace and --append exclude each other";
std::string UnknownCommand(std::string_view command);
std::string ImportOnlyOption(std::string_view option);
std::string MissingOperand(std::string_view command);
std::string ExtraOperand(std::string_view operand);

std::string ListExists(std::string_view list);
std::string CsvIsTheList(std::string_view csv);
std::string MoreProblems(long long count);
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kCutHint =
    "--cut stores the first characters of a text that is longer than its field";
std::string NothingWritten(std::string_view list);
inline constexpr std::string_view kNotARegularFile =
    "not a regular file: it cannot be read or written as a catalogue";
// The import waits for another program's save of the list file, and what ended it otherwise.
std::string WaitingForList(std::string_view list);
std::string ListChangedMeanwhile(std::string_view list);
std::string ImportStopped(std::string_view list);

// The report of check, one line each.
std::string RecordCount(long long records);
std::string TrailingBytes(long long bytes);
std::string LongLengths(const CheckedRecords& records);
std::string ShownBytes(const CheckedRecords& records);
std::string BytesAfterText(const CheckedRecords& records);
inline constexpr std::string_view kSavedUnchanged = "a save writes it back unchanged";

// A failure's text as Discat's error report shows it: a "." is appended when its last
// character's code is above that of ".", so "File not found" ends in ".".
std::string AsErrorReport(std::string_view message);

}  // namespace discat::convert::messages
