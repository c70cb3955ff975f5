/*
 * Builds every text that discat-convert prints: its help and version, its usage errors, its import
 * and signal reports, and the lines of check's report. Two helpers compose the counted phrases:
 * Plural joins a number with the singular or plural word, and RecordsWith adds the record numbers
 * that were found. Nothing here writes output; callers add the program prefix and the line end.
 */
#include "convert/ConvertMessages.h"

namespace discat::convert::messages {

namespace {

std::string Plural(long long count, std::string_view one, std::string_view many) {
  // Only a count of exactly 1 takes the singular, so 0 gives "0 records".
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// "3 records with ..., which ...: 1, 5, 9", or "...; the first 10: 1, ..." when more are found.
std::string RecordsWith(const CheckedRecords& records, std::string_view what) {
  // With count 12 and 10 numbers kept, the result is "12 records with ...; the first 10: 1, 5,
  // ...". When every record found is kept, only ": " and the full list follow.
  std::string text = Plural(records.count, "record", "records") + " " + std::string(what);
  text += static_cast<std::size_t>(records.count) > records.first.size()
              ? "; the first " + std::to_string(records.first.size()) + ": "
              : ": ";
  for (std::size_t i = 0; i < records.first.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(records.first[i]);
  }
  return text;
}

}  // namespace

// The exit status paragraph matches ExitStatus: kDone 0, kBadData 1, kFailure 2.
std::string Help() {
  return "Usage: discat-convert export [LIST] CSV\n"
         "  or:  discat-convert import [--replace | --append] [--cut] CSV [LIST]\n"
         "  or:  discat-convert check [LIST]\n"
         "Convert a Discat catalogue to and from CSV, and check a list file.\n"
         "LIST is the catalogue's list file, discat.lst in the working directory when not given.\n"
         "\n"
         "  export   write the records of LIST to CSV (- for standard output): UTF-8, comma\n"
         "           separated, CRLF line ends, a header row Demo name,Group,Disk ID,Size,Comment\n"
         "  import   read CSV (- for standard input; comma or semicolon separated, UTF-8) and\n"
         "           write its rows to LIST, which must not exist unless --replace or --append\n"
         "           is given; on any problem nothing is written\n"
         "  check    tell how many records LIST holds and what Discat would change in it at its\n"
         "           next save\n"
         "\n"
         "      --replace   import: replace LIST when it exists\n"
         "      --append    import: add the rows after the records of LIST\n"
         "      --cut       import: store the first characters of a text longer than its field\n"
         "                  (80, 80, 20, 20 and 80 characters) instead of refusing it\n"
         "      --help      display this help and exit\n"
         "      --version   output version information and exit\n"
         "\n"
         "Exit status: 0 done (check: a save would write LIST back unchanged), 1 bad data,\n"
         "nothing written (check: a save would change LIST), 2 wrong usage, a file that\n"
         "cannot be read or written, or a LIST that another program changed while the\n"
         "import ran.\n"
         "\n"
         "Full documentation: man discat-convert\n";
}

std::string Version() {
  // DISCAT_VERSION must expand to a string literal so that the three literals join into one.
  return "discat-convert (Discat) " DISCAT_VERSION "\n";
}

std::string UnknownCommand(std::string_view command) {
  return "unknown command '" + std::string(command) + "'; the commands are export, import, check";
}

std::string ImportOnlyOption(std::string_view option) {
  return "option '" + std::string(option) + "' belongs to import";
}

std::string MissingOperand(std::string_view command) {
  return "missing operand after '" + std::string(command) + "'";
}

std::string ExtraOperand(std::string_view operand) {
  return "extra operand '" + std::string(operand) + "'";
}

std::string ListExists(std::string_view list) {
  return std::string(list) +
         " already exists; give --replace to replace it or --append to add the rows after its "
         "records";
}

std::string CsvIsTheList(std::string_view csv) {
  return std::string(csv) + " is the list file itself; give another name for the CSV";
}

std::string MoreProblems(long long count) {
  // For example "3 more problems not listed".
  return Plural(count, "more problem", "more problems") + " not listed";
}

std::string NothingWritten(std::string_view list) {
  return "nothing written to " + std::string(list);
}

std::string RecordCount(long long records) {
  return Plural(records, "record", "records");
}

std::string TrailingBytes(long long bytes) {
  return Plural(bytes, "byte", "bytes") + " after the last whole record, which a save drops";
}

std::string LongLengths(const CheckedRecords& records) {
  return RecordsWith(records,
                     "with a length byte above its field's capacity, which loading cuts to the "
                     "capacity");
}

std::string ShownBytes(const CheckedRecords& records) {
  return RecordsWith(records, "with a last byte other than 1, which a save sets to 1");
}

std::string BytesAfterText(const CheckedRecords& records) {
  return RecordsWith(records, "with bytes other than zero after a text, which a save sets to zero");
}

std::string AsErrorReport(std::string_view message) {
  std::string text(message);
  // The byte is compared as unsigned, so a last byte above 0x7F also gets a ".". An ending such as
  // ")" or "!" has a code below "." and gets none, and an empty text stays empty.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

std::string WaitingForList(std::string_view list) {
  return "waiting for another program to finish saving " + std::string(list) + "...";
}

std::string ListChangedMeanwhile(std::string_view list) {
  return std::string(list) +
         " was changed by another program while the import ran; nothing written: import again";
}

std::string ImportStopped(std::string_view list) {
  return std::string(list) + ": stopped by a signal; nothing written";
}

}  // namespace discat::convert::messages
