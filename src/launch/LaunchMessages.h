// The texts of discat's command line: its help, its version and what is wrong with the
// arguments. Each mistake is one line without the program's name, which the report puts before it.
#pragma once

#include <string>
#include <string_view>

namespace discat::launch::messages {

inline constexpr std::string_view kProgram = "discat";
inline constexpr std::string_view kUsage =
    "Usage: discat [OPTION]... [FOLDER | FOLDER/discat.lst]\n";
inline constexpr std::string_view kTryHelp = "Try 'discat --help' for more information.\n";
inline constexpr std::string_view kWriteError = "write error";

std::string Help();
std::string Version();

// Mistakes in the options or their number, reported with the usage.
std::string UnrecognizedOption(std::string_view argument);
std::string AmbiguousOption(std::string_view argument);
std::string OptionTakesNoArgument(std::string_view name);
std::string InvalidShortOption(char option);
std::string ExtraOperand(std::string_view operand);

// Mistakes in the path, reported alone.
std::string NotAFolderNorAListFile(std::string_view path);
std::string CannotAccess(std::string_view path, std::string_view reason);
std::string CannotEnterFolder(std::string_view folder, std::string_view reason);

}  // namespace discat::launch::messages
