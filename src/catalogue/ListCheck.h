// What the next save of the window would change in a list file: the check that tells whether a
// file from elsewhere (or from an older program) would come back byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/ListFile.h"

namespace discat {

// Records of one kind of change, numbered from 1 as loading numbers the lines.
struct CheckedRecords {
  long long count = 0;
  // The first kListedRecords of them.
  std::vector<long long> first;
};

inline constexpr std::size_t kListedRecords = 10;

struct ListCheck {
  long long records = 0;
  // Bytes after the last whole record, which loading never reads and a save drops.
  long long trailing_bytes = 0;
  // A length byte above its field's capacity: loading cuts the text to the capacity.
  CheckedRecords long_lengths;
  // A last byte other than 1: a save writes 1.
  CheckedRecords shown_bytes;
  // A byte other than zero after a text, in its field: a save writes zeros there.
  CheckedRecords bytes_after_text;

  // Whether a save would write the file back unchanged.
  bool Clean() const {
    return trailing_bytes == 0 && long_lengths.count == 0 && shown_bytes.count == 0 &&
           bytes_after_text.count == 0;
  }
};

// Reads the whole list file; a file that cannot be read throws the IoError of loading it.
ListCheck CheckListFile(RecordReader& list);

}  // namespace discat
