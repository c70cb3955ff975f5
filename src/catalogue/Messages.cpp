/*
 * Turns the catalogue's failures into the texts they carry: IoErrorMessage gives each code of the
 * failure table its fixed text, and the other two put a number into their text.
 */
#include "catalogue/Messages.h"

namespace discat::messages {

std::string IoErrorMessage(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kInvalidFilename:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kFileAccessDenied:
      return "File access denied";
    case kReadBeyondEndOfFile:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    case kInvalidNumericInput:
      return "Invalid numeric input";
    // Any code outside the table keeps its own number in the text; for example, 13 gives "I/O
    // error 13".
    default:
      return "I/O error " + std::to_string(code);
  }
}

std::string ListIndexOutOfBounds(long long index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}

std::string ListFileTooLarge(long long lines) {
  return "discat.lst is too large: its " + std::to_string(lines) +
         " lines do not fit into this computer's memory";
}

}  // namespace discat::messages
