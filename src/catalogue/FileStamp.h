// What identifies one state of the list file on disk, and whether the file still holds what this
// program last read or wrote.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/FileCalls.h"

namespace discat {

// What identifies one state of the file on disk, to tell whether another program replaced or
// rewrote it since this program last read or wrote it. A change of permissions alone does not
// count: the lines in the file are still those this program knows.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file whose status this is.
FileStamp StampFromStat(const struct stat& status);

// The stamp of the file at path now; exists is false when there is none.
FileStamp StampOf(const std::string& path);

// Whether the file at path still holds what this program last read or wrote, whose stamp and
// content hash it kept (no hash when it never read the whole file): an unchanged stamp says so
// at once; a new stamp with the same size is read and hashed.
bool FileStillHolds(const std::string& path, const FileStamp& stamp,
                    std::optional<std::uint64_t> content_hash,
                    const FileCalls& calls = FileCalls::System());

}  // namespace discat
