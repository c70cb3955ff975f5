#include "catalogue/LeftoverFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "catalogue/ListFile.h"
#include "catalogue/ListLock.h"

namespace discat {

namespace {

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryTemplate.size()) return false;
  if (!name.starts_with(kTemporaryPrefix)) return false;
  for (const char c : name.substr(kTemporaryPrefix.size())) {
    const bool letter_or_digit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter_or_digit) return false;
  }
  return true;
}

}  // namespace

// The folder is listed and its files removed with direct calls, outside the seam: a failure of
// any of them only leaves a file for the next start and is told to nobody.
int RemoveLeftoverTemporaryFiles(const std::string& list_path, const FileCalls& calls) {
  const ListLock lock(list_path, ListLock::Wait::kNo, {}, calls);
  if (!lock.Held()) return 0;
  // A second descriptor of the same open folder: closing it keeps the lock.
  const int folder = fcntl(lock.FolderDescriptor(), F_DUPFD_CLOEXEC, 0);
  if (folder < 0) return 0;
  DIR* directory = fdopendir(folder);
  if (directory == nullptr) {
    calls.close(folder);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = readdir(directory)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    struct stat status {};
    if (fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode)) continue;
    if (unlinkat(folder, entry->d_name, 0) == 0) ++removed;
  }
  closedir(directory);
  return removed;
}

}  // namespace discat
