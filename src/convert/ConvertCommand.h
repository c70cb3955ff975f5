// discat-convert's command line: export, import and check, with GNU-style options, messages on
// the error stream prefixed "discat-convert: " and the exit status of the outcome.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/ByteStreams.h"
#include "catalogue/ListFile.h"

namespace discat::convert {

enum ExitStatus : int {
  kDone = 0,
  // Bad data: a CSV text that cannot become a catalogue (nothing written), or a list file that a
  // save would change (check).
  kBadData = 1,
  // Wrong usage, or a file that cannot be read or written.
  kFailure = 2,
};

// The program's standard streams: "-" names input (the CSV to import) and output (the CSV
// exported); output also takes the check's report, the help and the version.
struct Console {
  ByteSource& input;
  ByteSink& output;
  std::ostream& errors;
};

// Runs the program on its arguments (without the program name) and returns its exit status.
// calls are the system calls that reach the list file (tests replace them).
int RunConvert(const std::vector<std::string>& arguments, Console& console,
               const FileCalls& calls = FileCalls::System());

}  // namespace discat::convert
