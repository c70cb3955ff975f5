// Every text that the program shows: captions, messages and status texts, exactly as the users
// know them (blanks, typos and all). Texts are Windows-1250 bytes.
#pragma once

#include <string>
#include <string_view>

namespace discat::messages {

inline constexpr std::string_view kApplicationTitle = "Discat v1.00";
inline constexpr std::string_view kWindowCaption = "Discat v1.10divozozi";
inline constexpr std::string_view kListFileName = "discat.lst";

// Status texts.
inline constexpr std::string_view kHello = " Hello! Load the list.";
inline constexpr std::string_view kGridFilling = "  Grid is filling up...";
inline constexpr std::string_view kTotalLines = "  Total lines : ";
std::string TotalLines(long long count);
std::string ListLoading(long long record);
std::string ListWriting(long long record);
inline constexpr std::string_view kListLoading = "  List is loading -> record : ";
inline constexpr std::string_view kListWriting = "  List is writing -> record : ";

// Questions.
inline constexpr std::string_view kConfirmTitle = "Confirm";
inline constexpr std::string_view kSaveQuestion = "Do you want to save current state of Discat?";
inline constexpr std::string_view kChangedOnDiskQuestion =
    "discat.lst was changed by another program since it was loaded. "
    "Do you want to overwrite it?";
inline constexpr std::string_view kPartlyLoadedQuestion =
    "discat.lst could be read only in part when Discat started. Saving now replaces the whole "
    "file with the lines that were read. Do you want to overwrite it?";

// Grid.
inline constexpr std::string_view kGridHint = "Click right mouse button to popup menu";
inline constexpr std::string_view kGridIndexOutOfRange = "Grid index out of range";

// Find.
inline constexpr std::string_view kEnterTextToFind = "Enter text to find !";
inline constexpr std::string_view kNoColumnsSelected = "No columns selected !";
std::string NoneObjectsFound(std::string_view text);
std::string NoMoreObjectsFound(std::string_view text);

// Line editing.
inline constexpr std::string_view kCannotEdit =
    "You cannot edit this line, when the FILTERs are enabled !!!";
inline constexpr std::string_view kCannotInsert =
    "You cannot insert any new line, when the FILTERs are enabled !!!";
inline constexpr std::string_view kCannotDelete =
    "You cannot delete thie line, when the FILTERs are enabled !!!";

// Failures.
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kUnknownFailure = "Unknown failure";
inline constexpr std::string_view kNotARegularFile =
    "discat.lst is not a regular file: it cannot be read or written as a catalogue";
std::string ListIndexOutOfBounds(long long index);
std::string ListFileTooLarge(long long lines);
std::string IoErrorMessage(int code);

// The text of the error report: a "." is appended when the message's last character has a code
// above that of ".", so "File not found" ends in "." and "Enter text!" stays as it is.
std::string ErrorReportText(std::string_view message);

}  // namespace discat::messages
