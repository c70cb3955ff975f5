/*
 * Descriptor-backed sinks and sources opened by name, with "-" meaning standard output or input;
 * every failure throws NamedIoError carrying the user's name and an errno-derived code. A FileSink
 * is opened without truncation and records whether the file is regular and its device and inode,
 * so a caller can check SameFile against the file it reads before calling Truncate, then Write and
 * Close, or RemovePartial when writing stops partway.
 */
#include "catalogue/ByteStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace discat {

FileSink::FileSink(std::string name) : name_(std::move(name)) {
  if (name_ == "-") {
    fd_ = STDOUT_FILENO;
  } else {
    fd_ = open(name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) Fail(errno);
    owned_ = true;
  }
  // Standard output that is closed fails at the first write, not before it is needed.
  struct stat status {};
  // If fstat fails on standard output, regular_ stays false, so Truncate and RemovePartial leave
  // it alone.
  if (fstat(fd_, &status) != 0) {
    if (owned_) Fail(errno);
    return;
  }
  regular_ = S_ISREG(status.st_mode);
  device_ = status.st_dev;
  inode_ = status.st_ino;
}

FileSink::~FileSink() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void FileSink::Fail(int error_number) const {
  throw NamedIoError(name_, IoErrorFromErrno(error_number));
}

bool FileSink::SameFile(const FileStamp& stamp) const {
  return stamp.exists && stamp.device == device_ && stamp.inode == inode_;
}

void FileSink::Truncate() {
  if (regular_ && ftruncate(fd_, 0) != 0) Fail(errno);
}

void FileSink::Write(std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    // Short writes are resumed and interrupted ones retried; a write of zero bytes is reported as
    // a full disk.
    const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) throw NamedIoError(name_, IoError(kDiskFull));
    written += static_cast<std::size_t>(n);
  }
}

void FileSink::Close() {
  if (!owned_) return;
  // fd_ is cleared before closing, so the destructor never closes it again even when close fails
  // and Fail throws.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
}

void FileSink::RemovePartial() noexcept {
  // Only a file this sink opened itself and that is regular is unlinked; errors are ignored.
  if (!owned_ || !regular_) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  unlink(name_.c_str());
}

FileSource::FileSource(std::string name) : name_(std::move(name)) {
  if (name_ == "-") {
    fd_ = STDIN_FILENO;
    return;
  }
  fd_ = open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) Fail(errno);
  owned_ = true;
}

FileSource::~FileSource() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void FileSource::Fail(int error_number) const {
  throw NamedIoError(name_, IoErrorFromErrno(error_number));
}

std::size_t FileSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    // One read call: a short count is normal (pipes, terminals), and 0 means the end of the input.
    const ssize_t n = ::read(fd_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    return static_cast<std::size_t>(n);
  }
}

}  // namespace discat
