#include "launch/CommandLine.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "catalogue/Messages.h"
#include "launch/LaunchMessages.h"

namespace discat::launch {

namespace {

// The values getopt_long returns for the long options: above every character, so that optopt
// tells a long option given an argument from an unknown short option.
enum LongOption : int { kHelpOption = 0x100, kVersionOption };

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

// The arguments as getopt_long reads them: a C vector with the program's name first, which it
// reorders so that the operands follow the options.
class ArgumentVector {
 public:
  explicit ArgumentVector(const std::vector<std::string>& arguments) {
    texts_.emplace_back(messages::kProgram);
    texts_.insert(texts_.end(), arguments.begin(), arguments.end());
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  int Count() const { return static_cast<int>(texts_.size()); }
  char** Pointers() { return pointers_.data(); }
  // The argument at index in getopt_long's present order.
  std::string_view At(int index) const { return pointers_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

// getopt_long keeps its place between calls: optind 0 starts it afresh (and has it read
// POSIXLY_CORRECT again), so that every parse reads its own arguments. opterr 0 keeps it quiet,
// since the mistakes are reported in the program's own words.
void RestartGetopt() {
  optind = 0;
  opterr = 0;
}

// The next option, as getopt_long returns it: its value, '?' for a mistake, -1 after the last.
int NextOption(ArgumentVector& arguments) {
  return getopt_long(arguments.Count(), arguments.Pointers(), "", kLongOptions, nullptr);
}

std::string_view NameOf(int value) {
  for (const option& long_option : kLongOptions) {
    if (long_option.name != nullptr && long_option.val == value) return long_option.name;
  }
  return {};
}

// How many long options start with the name of "--name" or "--name=value".
int OptionsStartingWith(std::string_view argument) {
  const std::string_view body = argument.substr(2);
  const std::string_view name = body.substr(0, body.find('='));
  int count = 0;
  for (const option& long_option : kLongOptions) {
    if (long_option.name != nullptr && !name.empty() &&
        std::string_view(long_option.name).starts_with(name)) {
      ++count;
    }
  }
  return count;
}

// What getopt_long's '?' stands for. optopt holds the unknown short option, the value of a long
// option given an argument it does not take, or 0 for a long option that is unknown or
// ambiguous, which getopt_long has passed as a whole.
std::string OptionMistake(const ArgumentVector& arguments) {
  if (optopt >= kHelpOption) return messages::OptionTakesNoArgument(NameOf(optopt));
  if (optopt != 0) return messages::InvalidShortOption(static_cast<char>(optopt));
  const std::string_view argument = arguments.At(optind - 1);
  if (OptionsStartingWith(argument) > 1) return messages::AmbiguousOption(argument);
  return messages::UnrecognizedOption(argument);
}

CommandLine Answer(Request request) {
  CommandLine result;
  result.request = request;
  return result;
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

bool IsListFileName(const std::string& path) {
  return std::filesystem::path(path).filename() == discat::messages::kListFileName;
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
    return Mistake(messages::NotAFolderNorAListFile(path));
  }
  const int error = errno;
  if (error == ENOENT && IsListFileName(path) && IsFolder(FolderOf(path))) {
    return StartIn(FolderOf(path));
  }
  return Mistake(messages::CannotAccess(path, std::strerror(error)));
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ArgumentVector argv(arguments);
  RestartGetopt();
  // The first option decides, wherever it stands.
  switch (NextOption(argv)) {
    case kHelpOption:
      return Answer(Request::kHelp);
    case kVersionOption:
      return Answer(Request::kVersion);
    case -1:
      break;
    default:
      return Mistake(OptionMistake(argv), true);
  }
  // Only operands are left, from optind on.
  const int operands = argv.Count() - optind;
  if (operands > 1) return Mistake(messages::ExtraOperand(argv.At(optind + 1)), true);
  if (operands == 0) return {};
  return ReadPath(std::string(argv.At(optind)));
}

std::optional<int> FollowCommandLine(const CommandLine& command_line, std::ostream& out,
                                     std::ostream& err) {
  switch (command_line.request) {
    case Request::kHelp:
    case Request::kVersion:
      out << (command_line.request == Request::kHelp ? messages::Help() : messages::Version())
          << std::flush;
      if (!out) {
        err << messages::kProgram << ": " << messages::kWriteError << '\n';
        return kExitFailure;
      }
      return kExitSuccess;
    case Request::kMistake:
      err << messages::kProgram << ": " << command_line.mistake << '\n';
      if (command_line.with_usage) err << messages::kUsage << messages::kTryHelp;
      return kExitUsage;
    case Request::kStart:
      break;
  }
  if (!command_line.folder.empty() && chdir(command_line.folder.c_str()) != 0) {
    const int error = errno;
    err << messages::kProgram << ": "
        << messages::CannotEnterFolder(command_line.folder, std::strerror(error)) << '\n';
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace discat::launch
