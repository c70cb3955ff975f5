/*
 * Builds the texts of discat's command line: the help, which opens with the usage line, and the
 * version, each a whole multi-line text, plus the one-line mistakes. The mistakes are put together
 * with Join, and the path or operand in each is set in single quotes.
 */
#include "launch/LaunchMessages.h"

#include "catalogue/Messages.h"
#include "options/Texts.h"

namespace discat::launch::messages {

using options::Join;
using options::Quoted;

std::string Help() {
  // DISCAT_HOMEPAGE is joined to the literals around it at compile time, so it must expand to a
  // string literal. The text ends with a newline, like the usage before it.
  return std::string(kUsage) +
         "Keep a catalogue of demoscene productions and the disks they are stored on,\n"
         "in the file discat.lst.\n"
         "\n"
         "With FOLDER, or the path of a file named discat.lst, Discat works on\n"
         "FOLDER/discat.lst exactly as if it had been started in FOLDER. Without an\n"
         "argument it works on discat.lst in the working directory.\n"
         "\n"
         "      --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "\n"
         "Exit status:\n"
         " 0  if the window was closed, or the help or version was shown;\n"
         " 1  if the help or version could not be written;\n"
         " 2  if the command line is wrong: an unknown option, more than one path,\n"
         "    or a path that is neither a folder nor a discat.lst in a folder.\n"
         "\n"
         "Discat home page: <" DISCAT_HOMEPAGE
         ">\n"
         "Full documentation: man discat\n";
}

// DISCAT_VERSION is joined in the same way, so the first line is the program's name followed by
// its version.
std::string Version() {
  return "discat (Discat) " DISCAT_VERSION
         "\n"
         "Copyright (C) 2026 The Discat developers.\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string ExtraOperand(std::string_view operand) {
  return Join({"extra operand ", Quoted(operand)});
}

// Example: the path x gives 'x' is neither a folder nor a file named, followed by the list file's
// name.
std::string NotAFolderNorAListFile(std::string_view path) {
  return Join(
      {Quoted(path), " is neither a folder nor a file named ", discat::messages::kListFileName});
}

std::string CannotAccess(std::string_view path, std::string_view reason) {
  return Join({"cannot access ", Quoted(path), ": ", reason});
}

std::string CannotEnterFolder(std::string_view folder, std::string_view reason) {
  return Join({"cannot enter folder ", Quoted(folder), ": ", reason});
}

}  // namespace discat::launch::messages
