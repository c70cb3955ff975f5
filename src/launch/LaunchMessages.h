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

// Mistakes in the number of operands, reported with the usage (the options' own mistakes come
// from the option reader).
std::string ExtraOperand(std::string_view operand);

// Mistakes in the path, reported alone.
std::string NotAFolderNorAListFile(std::string_view path);
std::string CannotAccess(std::string_view path, std::string_view reason);
std::string CannotEnterFolder(std::string_view folder, std::string_view reason);

}  // namespace discat::launch::messages
