/*
 * Turns discat-convert's arguments into an Invocation, then runs one of three commands on a list
 * file. Export streams the list's records as CSV to a file or to standard output. Import reads and
 * checks the whole CSV first and writes nothing if any row has a problem; only then does it write
 * the list, under a guard tied to the list's state as it was before the read. Check only reads the
 * list and prints a report. A UsageError thrown while parsing or dispatching is caught only in
 * RunConvert, which adds the try-help line.
 */
#include "convert/ConvertCommand.h"

#include <sys/stat.h>

#include <new>
#include <optional>
#include <string_view>

#include "catalogue/CsvCatalogue.h"
#include "catalogue/ListCheck.h"
#include "catalogue/ListFile.h"
#include "catalogue/Messages.h"
#include "convert/ConvertMessages.h"
#include "convert/StopSignals.h"
#include "options/OptionReader.h"

namespace discat::convert {

namespace {

// The parsed command line. import_options keeps the full names of --replace, --append and --cut in
// the order given, so a command other than import can name the first one in its error.
struct Invocation {
  std::string command;
  std::vector<std::string> operands;
  bool help = false;
  bool version = false;
  bool replace = false;
  bool append = false;
  bool cut = false;
  std::vector<std::string> import_options;
};

// Thrown by Parse, CheckOperands and Run, and caught only by RunConvert, which turns it into a
// message, the try-help line and kFailure.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void Report(Console& console, std::string_view message) {
  console.errors << messages::kProgram << ": " << message << '\n';
}

int ReportUsage(Console& console, std::string_view message) {
  Report(console, message);
  console.errors << messages::kTryHelp << '\n';
  return kFailure;
}

// A file's failure as Discat reports it: the file's name, then the failure table's text with
// the error report's ".".
int ReportFileFailure(Console& console, std::string_view name, const IoError& failure) {
  // Discat's own text names discat.lst, which need not be the file given here.
  const std::string text = dynamic_cast<const NotARegularFile*>(&failure) != nullptr
                               ? std::string(messages::kNotARegularFile)
                               : messages::AsErrorReport(failure.what());
  // For example "data.csv: File not found.", or "(standard output): ..." when the name was "-".
  Report(console, std::string(name) + ": " + text);
  return kFailure;
}

void Print(Console& console, std::string_view text) {
  console.output.Write(text);
}

// The values start at options::kFirstValue; Parse treats any other value that Next returns, other
// than kEnd, as a mistake.
enum LongOption : int {
  kReplaceOption = options::kFirstValue,
  kAppendOption,
  kCutOption,
  kHelpOption,
  kVersionOption,
};

std::vector<options::LongOption> LongOptions() {
  return {{"replace", kReplaceOption},
          {"append", kAppendOption},
          {"cut", kCutOption},
          {"help", kHelpOption},
          {"version", kVersionOption}};
}

Invocation Parse(const std::vector<std::string>& arguments) {
  options::OptionReader reader(messages::kProgram, arguments, LongOptions());
  Invocation invocation;
  // Every option counts, wherever it stands; the first mistake ends the parse.
  for (int value = reader.Next(); value != options::OptionReader::kEnd; value = reader.Next()) {
    switch (value) {
      case kHelpOption:
        invocation.help = true;
        break;
      case kVersionOption:
        invocation.version = true;
        break;
      case kReplaceOption:
        invocation.replace = true;
        invocation.import_options.push_back(reader.FullName(value));
        break;
      case kAppendOption:
        invocation.append = true;
        invocation.import_options.push_back(reader.FullName(value));
        break;
      case kCutOption:
        invocation.cut = true;
        invocation.import_options.push_back(reader.FullName(value));
        break;
      default:
        // Anything that is not one of the five options ends the parse with the reader's own text.
        throw UsageError(reader.Mistake());
    }
  }
  // With --help or --version the operands are never looked at, so "--help" alone succeeds without
  // a command.
  if (invocation.help || invocation.version) return invocation;
  // Only operands are left: the command and its own.
  std::vector<std::string> operands = reader.Operands();
  if (operands.empty()) throw UsageError(std::string(messages::kMissingCommand));
  // For "import a.csv b.lst" the command is "import" and the operands are {"a.csv", "b.lst"}.
  invocation.command = operands.front();
  invocation.operands.assign(operands.begin() + 1, operands.end());
  return invocation;
}

// Checks the number of operands: at least least, at most most.
void CheckOperands(const Invocation& invocation, std::size_t least, std::size_t most) {
  if (invocation.operands.size() < least) {
    throw UsageError(messages::MissingOperand(invocation.command));
  }
  // For export with three operands and most 2, the text names operands[2], the first one too many.
  if (invocation.operands.size() > most) {
    throw UsageError(messages::ExtraOperand(invocation.operands[most]));
  }
}

// "-" stands for a standard stream, so messages show its label instead of the dash.
std::string ShownName(const std::string& name, std::string_view standard) {
  return name == "-" ? std::string(standard) : name;
}

// A bare file name, so it is looked up in the working directory.
const std::string kDefaultList(discat::messages::kListFileName);

int Export(const std::string& list_name, const std::string& csv_name, Console& console,
           const FileCalls& calls) {
  // Declared outside the try so that both catches can remove a partly written CSV.
  std::optional<FileSink> file;
  try {
    // Export only reads the list, so a catalogue on a read-only medium can be exported.
    RecordReader list(list_name, calls, ReadAccess::kReadOnly);
    ByteSink* sink = &console.output;
    if (csv_name != "-") {
      file.emplace(csv_name);
      // Compared before the Truncate below: truncating first would empty the very list that is
      // about to be read.
      if (file->SameFile(list.Stamp())) {
        Report(console, messages::CsvIsTheList(csv_name));
        return kFailure;
      }
      file->Truncate();
      sink = &*file;
    }
    ExportList(list, *sink);
    // Closed inside the try, so a failure on close still reaches a catch and removes the partial
    // file.
    if (file) file->Close();
    return kDone;
  } catch (const NamedIoError& failure) {
    // A named failure carries its own file name; "-" is shown as standard output.
    if (file) file->RemovePartial();
    return ReportFileFailure(console, ShownName(failure.name(), messages::kStandardOutput),
                             failure);
  } catch (const IoError& failure) {
    if (file) file->RemovePartial();
    // Any other I/O failure belongs to the list file.
    return ReportFileFailure(console, list_name, failure);
  }
}

// lstat does not follow links, so a dangling symbolic link at the list's name still counts as
// existing.
bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Prints each listed problem as "csv:line: column X: reason". problem_count may be larger than the
// list: with 25 found and 10 listed, it adds "15 more problems not listed". The --cut hint is
// printed at most once, and "nothing written" always comes last.
void ReportProblems(const CsvImport& import, const std::string& csv_name,
                    const std::string& list_name, Console& console) {
  bool too_long = false;
  for (const CsvProblem& problem : import.problems) {
    std::string text = csv_name + ":" + std::to_string(problem.line) + ": ";
    if (!problem.column.empty()) text += "column " + problem.column + ": ";
    Report(console, text + problem.reason);
    too_long |= problem.kind == CsvProblem::Kind::kTooLong;
  }
  const auto listed = static_cast<long long>(import.problems.size());
  if (import.problem_count > listed) {
    Report(console, csv_name + ": " + messages::MoreProblems(import.problem_count - listed));
  }
  if (too_long) Report(console, messages::kCutHint);
  Report(console, messages::NothingWritten(list_name));
}

int Import(const Invocation& invocation, Console& console, const FileCalls& calls) {
  const std::string& csv_name = invocation.operands[0];
  const std::string list_name =
      invocation.operands.size() > 1 ? invocation.operands[1] : kDefaultList;
  const std::string shown_csv = ShownName(csv_name, messages::kStandardInput);
  // Run has already refused --replace together with --append, so at most one of them is set here.
  const ListWriteMode mode = invocation.replace  ? ListWriteMode::kReplace
                             : invocation.append ? ListWriteMode::kAppend
                                                 : ListWriteMode::kCreate;
  // Refused before a long CSV text is read; the write checks again.
  if (mode == ListWriteMode::kCreate && Exists(list_name)) {
    Report(console, messages::ListExists(list_name));
    return kFailure;
  }
  // The list as the import found it: when the write comes, another program must not have
  // changed it meanwhile, or its work would be lost.
  const ListFileState start = StateOfListFile(list_name);
  // Kept outside the try so the rows can still be used after it ends.
  std::optional<CsvImport> import;
  try {
    std::optional<FileSource> file;
    if (csv_name != "-") file.emplace(csv_name);
    import = ReadCsvLines(file ? *file : console.input, {.cut_long_texts = invocation.cut});
  } catch (const NamedIoError& failure) {
    // Only named failures are caught here; a CSV problem shows up in problem_count instead.
    return ReportFileFailure(console, shown_csv, failure);
  }
  // Any problem at all stops the import before the list file is touched.
  if (import->problem_count > 0) {
    ReportProblems(*import, shown_csv, list_name, console);
    return kBadData;
  }
  ListWriteGuard guard;
  // WriteListFile compares the list against this state, so a change by another program since the
  // read is refused with ListFileChanged.
  guard.expected = start;
  guard.on_wait = [&] { Report(console, messages::WaitingForList(list_name)); };
  // Polled during the write: a signal noted by StopSignals makes the write end with
  // ListWriteStopped.
  guard.stop = [] { return StopSignal() != 0; };
  try {
    // While this lives, SIGTERM, SIGINT and SIGHUP are only noted; main ends the program by the
    // noted signal once RunConvert returns.
    const StoppableWork stoppable;
    WriteListFile(list_name, mode, import->lines, calls, guard);
  } catch (const ListFileExists&) {
    // In create mode the list can appear after the early Exists check; the write refuses it then.
    Report(console, messages::ListExists(list_name));
    return kFailure;
  } catch (const ListFileChanged&) {
    Report(console, messages::ListChangedMeanwhile(list_name));
    return kFailure;
  } catch (const ListWriteStopped&) {
    Report(console, messages::ImportStopped(list_name));
    return kFailure;
  } catch (const NamedIoError& failure) {
    // A file beside the list, such as the temporary file that another program removed.
    return ReportFileFailure(console, failure.name(), failure);
  } catch (const IoError& failure) {
    return ReportFileFailure(console, list_name, failure);
  }
  return kDone;
}

int Check(const std::string& list_name, Console& console, const FileCalls& calls) {
  ListCheck check;
  try {
    // Like export, check only reads.
    RecordReader list(list_name, calls, ReadAccess::kReadOnly);
    // Both reading and checking happen inside the try, so an I/O failure from either is reported
    // against list_name.
    check = CheckListFile(list);
  } catch (const IoError& failure) {
    return ReportFileFailure(console, list_name, failure);
  }
  std::string report;
  // Every report line is prefixed with the list's name and gathered first, so the report is
  // printed in one write.
  const auto line = [&](const std::string& text) { report += list_name + ": " + text + "\n"; };
  line(messages::RecordCount(check.records));
  if (check.trailing_bytes > 0) line(messages::TrailingBytes(check.trailing_bytes));
  if (check.long_lengths.count > 0) line(messages::LongLengths(check.long_lengths));
  if (check.shown_bytes.count > 0) line(messages::ShownBytes(check.shown_bytes));
  if (check.bytes_after_text.count > 0) line(messages::BytesAfterText(check.bytes_after_text));
  if (check.Clean()) line(std::string(messages::kSavedUnchanged));
  Print(console, report);
  // A list that a save would change gives kBadData even though the report itself succeeded.
  return check.Clean() ? kDone : kBadData;
}

int Run(const Invocation& invocation, Console& console, const FileCalls& calls) {
  if (invocation.help) {
    Print(console, messages::Help());
    return kDone;
  }
  if (invocation.version) {
    Print(console, messages::Version());
    return kDone;
  }
  const std::string& command = invocation.command;
  // An unknown command is reported before any misplaced import option.
  if (command != "export" && command != "import" && command != "check") {
    throw UsageError(messages::UnknownCommand(command));
  }
  if (command != "import" && !invocation.import_options.empty()) {
    throw UsageError(messages::ImportOnlyOption(invocation.import_options.front()));
  }
  if (command == "export") {
    CheckOperands(invocation, 1, 2);
    const auto& operands = invocation.operands;
    // With one operand it is the CSV and the list is discat.lst; with two they are the list and
    // then the CSV.
    return operands.size() == 2 ? Export(operands[0], operands[1], console, calls)
                                : Export(kDefaultList, operands[0], console, calls);
  }
  if (command == "import") {
    CheckOperands(invocation, 1, 2);
    if (invocation.replace && invocation.append) {
      throw UsageError(std::string(messages::kReplaceAndAppend));
    }
    return Import(invocation, console, calls);
  }
  // Check takes at most one operand, the list.
  CheckOperands(invocation, 0, 1);
  return Check(invocation.operands.empty() ? kDefaultList : invocation.operands[0], console, calls);
}

}  // namespace

// A NamedIoError that reaches this point comes from writing the help, the version or the check's
// report.
int RunConvert(const std::vector<std::string>& arguments, Console& console,
               const FileCalls& calls) {
  try {
    return Run(Parse(arguments), console, calls);
  } catch (const UsageError& error) {
    return ReportUsage(console, error.what());
  } catch (const NamedIoError& failure) {
    // Standard output that cannot take the help, the version or the check's report.
    return ReportFileFailure(console, ShownName(failure.name(), messages::kStandardOutput),
                             failure);
  } catch (const std::bad_alloc&) {
    // Out-of-memory errors go through the same "." rule as any other failure text.
    Report(console, messages::AsErrorReport(messages::kOutOfMemory));
    return kFailure;
  }
}

}  // namespace discat::convert
