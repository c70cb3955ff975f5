// The system calls through which the list file, its lock and its hash reach the disk.
#pragma once

#include <sys/types.h>

namespace discat {

// Tests replace single calls to make failures that a real system cannot be asked for (a failing
// read, fsync, close or rename) or to hold one copy at a chosen step while another one runs. The
// other calls on the list file (open, stat, mkostemp, unlink, ...) fail in every way that matters
// with a real file that a test makes missing, protected or of another kind, so they need no seam.
struct FileCalls {
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*flock)(int fd, int operation);

  static const FileCalls& System();
};

}  // namespace discat
