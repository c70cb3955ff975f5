// Every text that the window shows: captions, status texts, questions and refusals, exactly as
// the users know them (blanks, typos and all). Texts are Windows-1250 bytes.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/Messages.h"

namespace discat::messages {

inline constexpr std::string_view kApplicationTitle = "Discat v1.00";
inline constexpr std::string_view kWindowCaption = "Discat v1.10divozozi";

// Status texts.
inline constexpr std::string_view kHello = " Hello! Load the list.";
inline constexpr std::string_view kGridFilling = "  Grid is filling up...";
inline constexpr std::string_view kTotalLines = "  Total lines : ";
inline constexpr std::string_view kListLoading = "  List is loading -> record : ";
inline constexpr std::string_view kListWriting = "  List is writing -> record : ";
inline constexpr std::string_view kWaitingForOtherCopy =
    "  Waiting for another copy of Discat to finish saving discat.lst...";
std::string TotalLines(long long count);
std::string ListLoading(long long record);
std::string ListWriting(long long record);

// Questions.
inline constexpr std::string_view kSaveQuestion = "Do you want to save current state of Discat?";
inline constexpr std::string_view kChangedOnDiskQuestion =
    "discat.lst was changed by another program since it was loaded. "
    "Do you want to overwrite it?";
inline constexpr std::string_view kPartlyLoadedQuestion =
    "discat.lst could be read only in part when Discat started. Saving now replaces the whole "
    "file with the lines that were read. Do you want to overwrite it?";

// Grid.
inline constexpr std::string_view kGridHint = "Click right mouse button to popup menu";

// The box of a sort that runs long, whose "Cancel" puts the lines back in their order.
inline constexpr std::string_view kSorting = "Sorting...";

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

// The journal of unsaved changes. first and last are the times of the first and the last change,
// in seconds since 1970; damaged adds that the rest of the journal could not be read.
std::string RestoreQuestion(long long changes, long long first, long long last, bool damaged);
std::string KeepRecoveredQuestion(long long changes, long long first, long long last, bool damaged,
                                  std::string_view file_name);
std::string CannotRestore(long long changes, long long first, long long last,
                          std::string_view kept_in);
std::string UnreadableJournal(std::string_view kept_in);
std::string JournalFailed(std::string_view failure);

}  // namespace discat::messages
