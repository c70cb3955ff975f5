/*
 * Builds FileStamps from stat results and decides whether a file still holds what was known of it.
 * FileStillHolds compares a fresh stamp with the one kept and hashes the file again only when both
 * stamps exist, their sizes match and a hash was kept.
 */
#include "catalogue/FileStamp.h"

#include "catalogue/ContentHash.h"

namespace discat {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

FileStamp StampFromStat(const struct stat& status) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.modified_ns = Nanoseconds(status.st_mtim);
  return stamp;
}

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  // A failed stat, for a missing or an unreachable file alike, gives a stamp whose exists is
  // false.
  if (stat(path.c_str(), &status) != 0) return FileStamp{};
  return StampFromStat(status);
}

bool FileStillHolds(const std::string& path, const FileStamp& stamp,
                    std::optional<std::uint64_t> content_hash, const FileCalls& calls) {
  const FileStamp now = StampOf(path);
  if (now == stamp) return true;
  // A different size, or a file that is missing on either side, counts as a change without being
  // read.
  if (!content_hash || !now.exists || !stamp.exists || now.size != stamp.size) return false;
  return ContentHashOf(path, calls) == content_hash;
}

}  // namespace discat
