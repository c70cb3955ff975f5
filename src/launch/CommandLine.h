// The command line of discat, read before the application and its window exist, so that
// --help, --version and every mistake are answered without a display:
//
//   discat                       the working directory's "discat.lst", as always
//   discat FOLDER                FOLDER/discat.lst, as if started in FOLDER
//   discat PATH/discat.lst       the same with the file's folder ("Open with" in a file manager)
//   discat --help | --version
//
// Options are read by getopt_long: long options may be shortened while they stay unique,
// "--" ends the options, and a mistake is reported on standard error with exit status 2.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace discat::launch {

inline constexpr int kExitSuccess = 0;
// The help or the version could not be written (a full disk, a closed pipe).
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

enum class Request {
  kStart,    // open the window, in `folder` when it is not empty
  kHelp,     // print the help and end
  kVersion,  // print the version and end
  kMistake,  // report `mistake` and end with kExitUsage
};

struct CommandLine {
  Request request = Request::kStart;
  // The folder to work in; empty for the working directory.
  std::string folder;
  // What is wrong, one line without the program's name.
  std::string mistake;
  // The mistake is in the options or their number, so the usage goes with it.
  bool with_usage = false;
};

// Reads the arguments after the program's name. A path is looked at on the file system: a folder,
// or a file (present or not) named "discat.lst" in a folder that exists.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Does what the command line asks before any window: prints the help or the version on out,
// reports a mistake on err, or changes into the folder to work in (a folder that cannot be
// entered is a mistake too). Returns the exit status when the program ends here, nothing when
// the window is to open.
std::optional<int> FollowCommandLine(const CommandLine& command_line, std::ostream& out,
                                     std::ostream& err);

}  // namespace discat::launch
