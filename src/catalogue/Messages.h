// The catalogue's own failures: the codes of the list file's failure table and every text that a
// failure of the list, the list file or its records carries. Texts are Windows-1250 bytes.
#pragma once

#include <string>
#include <string_view>

namespace discat {

// The codes of the failure table that users know from the list file. 2 to 5 are the conditions
// of the operating system's errors; 100 and 101 belong to the record reader and writer. An error
// outside the table keeps the system's own number.
enum FailureCode : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kFileAccessDenied = 5,
  kReadBeyondEndOfFile = 100,
  kDiskFull = 101,
  kInvalidNumericInput = 106,
};

}  // namespace discat

namespace discat::messages {

inline constexpr std::string_view kListFileName = "discat.lst";

// The failure table's text for a code: "File not found", ..., "I/O error %d" for any other.
std::string IoErrorMessage(int code);
std::string ListIndexOutOfBounds(long long index);
std::string ListFileTooLarge(long long lines);
inline constexpr std::string_view kNotARegularFile =
    "discat.lst is not a regular file: it cannot be read or written as a catalogue";

}  // namespace discat::messages
