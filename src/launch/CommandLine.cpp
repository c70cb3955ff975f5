#include "launch/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "catalogue/Messages.h"

namespace discat::launch {

namespace {

constexpr std::string_view kProgram = "discat";
constexpr std::string_view kUsage = "Usage: discat [OPTION]... [FOLDER | FOLDER/discat.lst]\n";
constexpr std::array<std::string_view, 2> kLongOptions = {"help", "version"};

// The parts one after another. (Built by appending: GCC 12 warns falsely of overlapping copies
// in "literal" + std::string at -O3.)
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

std::string Quoted(std::string_view text) {
  return Join({"'", text, "'"});
}

CommandLine Mistake(std::string text, bool with_usage = false) {
  CommandLine result;
  result.request = Request::kMistake;
  result.mistake = std::move(text);
  result.with_usage = with_usage;
  return result;
}

CommandLine StartIn(std::string folder) {
  CommandLine result;
  result.folder = std::move(folder);
  return result;
}

// "--name" or "--name=value", where name may be the start of one long option.
CommandLine ReadLongOption(std::string_view argument) {
  const std::string_view body = argument.substr(2);
  const std::size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  std::string_view match;
  int matches = 0;
  for (const std::string_view option : kLongOptions) {
    if (option == name) {
      match = option;
      matches = 1;
      break;
    }
    if (!name.empty() && option.starts_with(name)) {
      match = option;
      ++matches;
    }
  }
  if (matches == 0) return Mistake(Join({"unrecognized option ", Quoted(argument)}), true);
  if (matches > 1) return Mistake(Join({"option ", Quoted(argument), " is ambiguous"}), true);
  if (equals != std::string_view::npos) {
    return Mistake(Join({"option ", Quoted(Join({"--", match})), " doesn't allow an argument"}),
                   true);
  }
  CommandLine result;
  result.request = match == "help" ? Request::kHelp : Request::kVersion;
  return result;
}

bool IsListFileName(const std::string& path) {
  return std::filesystem::path(path).filename() == messages::kListFileName;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A folder, or a file named "discat.lst" in a folder; the file itself need not exist yet, just
// as when Discat is started in a folder without one.
CommandLine ReadPath(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return StartIn(path);
    if (IsListFileName(path)) return StartIn(FolderOf(path));
    return Mistake(
        Join({Quoted(path), " is neither a folder nor a file named ", messages::kListFileName}));
  }
  const int error = errno;
  if (error == ENOENT && IsListFileName(path) && IsFolder(FolderOf(path))) {
    return StartIn(FolderOf(path));
  }
  return Mistake(Join({"cannot access ", Quoted(path), ": ", std::strerror(error)}));
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  bool options_ended = false;
  std::vector<std::string> paths;
  // Options count wherever they stand, and the first one decides, as with getopt_long.
  for (const std::string& argument : arguments) {
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && argument.starts_with("--")) {
      return ReadLongOption(argument);
    } else if (!options_ended && argument.size() > 1 && argument[0] == '-') {
      return Mistake(Join({"invalid option -- ", Quoted(argument.substr(1, 1))}), true);
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.size() > 1) return Mistake(Join({"extra operand ", Quoted(paths[1])}), true);
  if (paths.empty()) return {};
  return ReadPath(paths.front());
}

std::optional<int> FollowCommandLine(const CommandLine& command_line, std::ostream& out,
                                     std::ostream& err) {
  switch (command_line.request) {
    case Request::kHelp:
    case Request::kVersion:
      out << (command_line.request == Request::kHelp ? HelpText() : VersionText()) << std::flush;
      if (!out) {
        err << kProgram << ": write error\n";
        return kExitFailure;
      }
      return kExitSuccess;
    case Request::kMistake:
      err << kProgram << ": " << command_line.mistake << '\n';
      if (command_line.with_usage) {
        err << kUsage << "Try '" << kProgram << " --help' for more information.\n";
      }
      return kExitUsage;
    case Request::kStart:
      break;
  }
  if (!command_line.folder.empty() && chdir(command_line.folder.c_str()) != 0) {
    const int error = errno;
    err << kProgram << ": cannot enter folder " << Quoted(command_line.folder) << ": "
        << std::strerror(error) << '\n';
    return kExitUsage;
  }
  return std::nullopt;
}

std::string HelpText() {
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

std::string VersionText() {
  return "discat (Discat) " DISCAT_VERSION
         "\n"
         "Copyright (C) 2026 The Discat developers.\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace discat::launch
