/*
 * Provides the real system calls for the FileCalls seam. Each wrapper passes its arguments
 * straight to the POSIX call and returns that call's result, and System() returns a single static
 * table of these wrappers.
 */
#include "catalogue/FileCalls.h"

#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace discat {

namespace {

ssize_t SystemRead(int fd, void* buffer, size_t count) {
  return ::read(fd, buffer, count);
}
ssize_t SystemWrite(int fd, const void* buffer, size_t count) {
  return ::write(fd, buffer, count);
}
int SystemFsync(int fd) {
  return ::fsync(fd);
}
int SystemClose(int fd) {
  return ::close(fd);
}
int SystemRename(const char* from, const char* to) {
  return ::rename(from, to);
}
int SystemFlock(int fd, int operation) {
  return ::flock(fd, operation);
}

}  // namespace

const FileCalls& FileCalls::System() {
  // Built once, on first use; callers may keep the reference for as long as the program runs.
  static const FileCalls calls{SystemRead,  SystemWrite,  SystemFsync,
                               SystemClose, SystemRename, SystemFlock};
  return calls;
}

}  // namespace discat
