/*
 * Reads the discat launcher's command line into a CommandLine and then acts on it.
 * ParseCommandLine lets only the first option decide between help, version and a mistake;
 * otherwise it accepts at most one path, which must be a folder or a file named discat.lst.
 * FollowCommandLine prints help or version, reports a mistake with its exit status, or changes
 * into the chosen folder; it returns nullopt only when the program should go on and start.
 */
#include "launch/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "catalogue/Messages.h"
#include "launch/LaunchMessages.h"
#include "options/OptionReader.h"

namespace discat::launch {

namespace {

enum LongOption : int { kHelpOption = options::kFirstValue, kVersionOption };

std::vector<options::LongOption> LongOptions() {
  return {{"help", kHelpOption}, {"version", kVersionOption}};
}

CommandLine Answer(Request request) {
  CommandLine result;
  result.request = request;
  return result;
}

// Option and operand mistakes pass with_usage so the usage and try-help lines follow; mistakes
// about a path do not.
CommandLine Mistake(std::string text, bool with_usage = false) {
  CommandLine result;
  result.request = Request::kMistake;
  result.mistake = std::move(text);
  result.with_usage = with_usage;
  return result;
}

// An empty folder, as in the {} returned for no operand, means staying in the working directory.
CommandLine StartIn(std::string folder) {
  CommandLine result;
  result.folder = std::move(folder);
  return result;
}

bool IsListFileName(const std::string& path) {
  // Only the last path component is compared, so "games/discat.lst" matches but "discat.lst/" does
  // not.
  return std::filesystem::path(path).filename() == discat::messages::kListFileName;
}

std::string FolderOf(const std::string& path) {
  // A bare "discat.lst" has no parent part, so it is started in ".".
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
  // stat follows symbolic links, so a link to a folder counts as the folder.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return StartIn(path);
    if (IsListFileName(path)) return StartIn(FolderOf(path));
    return Mistake(messages::NotAFolderNorAListFile(path));
  }
  // errno is saved before IsListFileName and IsFolder, whose calls may change it.
  const int error = errno;
  // A list file that does not exist yet in an existing folder is accepted; any other failure names
  // the path and the system's error text.
  if (error == ENOENT && IsListFileName(path) && IsFolder(FolderOf(path))) {
    return StartIn(FolderOf(path));
  }
  return Mistake(messages::CannotAccess(path, std::strerror(error)));
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  options::OptionReader reader(messages::kProgram, arguments, LongOptions());
  // The first option decides, wherever it stands.
  switch (reader.Next()) {
    case kHelpOption:
      return Answer(Request::kHelp);
    case kVersionOption:
      return Answer(Request::kVersion);
    case options::OptionReader::kEnd:
      break;
    default:
      return Mistake(reader.Mistake(), true);
  }
  const std::vector<std::string> operands = reader.Operands();
  // For "discat a b" the mistake names "b".
  if (operands.size() > 1) return Mistake(messages::ExtraOperand(operands[1]), true);
  if (operands.empty()) return {};
  return ReadPath(operands[0]);
}

std::optional<int> FollowCommandLine(const CommandLine& command_line, std::ostream& out,
                                     std::ostream& err) {
  switch (command_line.request) {
    case Request::kHelp:
    case Request::kVersion:
      // Flushed so that a failed write shows up in the stream's state before it is checked.
      out << (command_line.request == Request::kHelp ? messages::Help() : messages::Version())
          << std::flush;
      if (!out) {
        err << messages::kProgram << ": " << messages::kWriteError << '\n';
        return kExitFailure;
      }
      return kExitSuccess;
    case Request::kMistake:
      err << messages::kProgram << ": " << command_line.mistake << '\n';
      // The usage and try-help texts are written as they stand, with no line end added here.
      if (command_line.with_usage) err << messages::kUsage << messages::kTryHelp;
      return kExitUsage;
    case Request::kStart:
      break;
  }
  // Changes the working directory for the rest of the program; on failure the error number is kept
  // before anything else is written.
  if (!command_line.folder.empty() && chdir(command_line.folder.c_str()) != 0) {
    const int error = errno;
    err << messages::kProgram << ": "
        << messages::CannotEnterFolder(command_line.folder, std::strerror(error)) << '\n';
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace discat::launch
