#include "catalogue/ListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "catalogue/Messages.h"

namespace discat {

namespace {

[[noreturn]] void ThrowErrno() {
  throw IoErrorFromErrno(errno);
}

// A directory cannot be opened as a file, which the failure table calls "File access denied";
// the other kinds (a FIFO, a socket, a device) are named, since the table has no row for them.
[[noreturn]] void ThrowNotRegular(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) throw IoError(kFileAccessDenied);
  throw NotARegularFile();
}

// A file without any write permission bit is write-protected for everyone, the super-user
// included, just as a read-only file is on the systems the catalogue comes from.
bool IsWriteProtected(const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file that path names after following symbolic links, which need not exist yet.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::vector<char> target(static_cast<std::size_t>(status.st_size) + 256);
    const ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0) ThrowErrno();
    std::string next(target.data(), static_cast<std::size_t>(length));
    current = next.starts_with('/') ? next : DirectoryOf(current) + "/" + next;
  }
  throw IoErrorFromErrno(ELOOP);
}

}  // namespace

IoError::IoError(int code) : IoError(code, messages::IoErrorMessage(code)) {}

IoError::IoError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

NamedIoError::NamedIoError(std::string name, const IoError& failure)
    : IoError(failure.code(), failure.what()), name_(std::move(name)) {}

NotARegularFile::NotARegularFile()
    : IoError(kFileAccessDenied, std::string(messages::kNotARegularFile)) {}

// This platform's errno values mapped onto the conditions of the failure table: a missing file,
// a path that cannot name a file, too many open files, refused access (read-only file, file
// system or directory), and a full disk or file size limit; any other error keeps its errno
// value and is shown as "I/O error %d".
IoError IoErrorFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return IoError(kFileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return IoError(kInvalidFilename);
    case EMFILE:
    case ENFILE:
      return IoError(kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return IoError(kFileAccessDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return IoError(kDiskFull);
    default:
      return IoError(error_number, "I/O error " + std::to_string(error_number));
  }
}

std::string FolderOfListFile(const std::string& path) {
  return DirectoryOf(FollowLinks(path));
}

RecordReader::RecordReader(const std::string& path, const FileCalls& calls, ReadAccess access)
    : calls_(calls) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) ThrowErrno();
  // Only regular files are opened: a FIFO or a device could block the start for ever.
  if (!S_ISREG(status.st_mode)) ThrowNotRegular(status);
  const bool read_write = access == ReadAccess::kReadWrite;
  if (read_write && IsWriteProtected(status)) throw IoError(kFileAccessDenied);
  fd_ = open(path.c_str(), (read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) ThrowErrno();
  if (fstat(fd_, &status) != 0) ThrowErrno();
  if (!S_ISREG(status.st_mode)) ThrowNotRegular(status);
  record_count_ = status.st_size / static_cast<off_t>(kRecordSize);
  stamp_ = StampFromStat(status);
}

RecordReader::~RecordReader() {
  if (fd_ >= 0) calls_.close(fd_);
}

void RecordReader::Refill() {
  if (buffer_.empty()) {
    buffer_.resize(ReadBufferBytes(static_cast<off_t>(record_count_ * kRecordSize)));
  }
  const std::size_t left = buffer_end_ - buffer_begin_;
  std::memmove(buffer_.data(), buffer_.data() + buffer_begin_, left);
  buffer_begin_ = 0;
  buffer_end_ = left;
  while (buffer_end_ < kRecordSize) {
    const ssize_t got =
        calls_.read(fd_, buffer_.data() + buffer_end_, buffer_.size() - buffer_end_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowErrno();
    if (got == 0) throw IoError(kReadBeyondEndOfFile);
    buffer_end_ += static_cast<std::size_t>(got);
  }
}

void RecordReader::Read(RecordImage& image) {
  if (buffer_end_ - buffer_begin_ < kRecordSize) Refill();
  std::memcpy(image, buffer_.data() + buffer_begin_, kRecordSize);
  buffer_begin_ += kRecordSize;
  ++position_;
  hash_.Add(image);
}

// Reads wanted bytes, the buffered ones first; a failure is kept in failure and ends the read
// with the bytes filled so far.
std::size_t RecordReader::FillFromFile(unsigned char* bytes, std::size_t wanted,
                                       std::exception_ptr& failure) {
  std::size_t filled = std::min(buffer_end_ - buffer_begin_, wanted);
  if (filled > 0) std::memcpy(bytes, buffer_.data() + buffer_begin_, filled);
  buffer_begin_ += filled;
  try {
    while (filled < wanted) {
      const ssize_t got = calls_.read(fd_, bytes + filled, wanted - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ThrowErrno();
      if (got == 0) throw IoError(kReadBeyondEndOfFile);
      filled += static_cast<std::size_t>(got);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  return filled;
}

void RecordReader::CountRead(std::span<ProductionRecord> records) {
  for (const ProductionRecord& record : records) {
    hash_.Add(reinterpret_cast<const RecordImage&>(record));
  }
  position_ += static_cast<long long>(records.size());
}

namespace {

// What the thread that reads the file tells the thread that uses the runs: how many runs are
// read, and when the file failed, in which run (counted from 1), how, and after how many whole
// records of that run. The failure is noted before failed_run, which is noted before the count.
struct RunsRead {
  std::atomic<std::size_t> count{0};
  std::atomic<std::size_t> failed_run{0};
  std::exception_ptr failure;
  std::size_t records_before_failure = 0;
  std::atomic<bool> abandoned{false};

  void Published(std::size_t runs) {
    count.store(runs, std::memory_order_release);
    count.notify_one();
  }
  std::size_t WaitForMoreThan(std::size_t runs) const {
    std::size_t now = count.load(std::memory_order_acquire);
    while (now <= runs) {
      count.wait(now, std::memory_order_acquire);
      now = count.load(std::memory_order_acquire);
    }
    return now;
  }
};

unsigned char* BytesOf(std::span<ProductionRecord> run) {
  return reinterpret_cast<unsigned char*>(run.data());
}

}  // namespace

void RecordReader::ReadRecordRuns(std::span<const std::span<ProductionRecord>> runs,
                                  const std::function<void(std::span<ProductionRecord>)>& use_run) {
  RunsRead read;
  const auto read_runs = [this, runs, &read] {
    for (std::size_t k = 0; k < runs.size() && !read.abandoned.load(); ++k) {
      const std::size_t wanted = runs[k].size() * kRecordSize;
      std::exception_ptr failure;
      const std::size_t filled = FillFromFile(BytesOf(runs[k]), wanted, failure);
      if (failure) {
        read.failure = failure;
        read.records_before_failure = filled / kRecordSize;
        read.failed_run.store(k + 1, std::memory_order_release);
        read.Published(k + 1);
        return;
      }
      read.Published(k + 1);
    }
  };
  std::thread reader;
  try {
    reader = std::thread(read_runs);
  } catch (const std::system_error&) {
    read_runs();  // no second thread to be had: every run is read before the first is used
  }
  // The reading thread must end before the runs or the notes it writes to go.
  struct JoinAtEnd {
    std::thread& thread;
    RunsRead& read;
    ~JoinAtEnd() {
      read.abandoned = true;
      if (thread.joinable()) thread.join();
    }
  } join_at_end{reader, read};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    read.WaitForMoreThan(k);
    const bool failed_here = read.failed_run.load(std::memory_order_acquire) == k + 1;
    const std::span<ProductionRecord> run =
        failed_here ? runs[k].first(read.records_before_failure) : runs[k];
    CountRead(run);
    use_run(run);
    if (failed_here) std::rethrow_exception(read.failure);
  }
}

void RecordReader::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (calls_.close(fd) != 0) ThrowErrno();
}

RecordWriter::RecordWriter(const std::string& path, const FileCalls& calls)
    : calls_(calls), target_(FollowLinks(path)) {
  struct stat status {};
  const bool exists = stat(target_.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) ThrowErrno();
  if (exists) {
    if (!S_ISREG(status.st_mode)) ThrowNotRegular(status);
    if (IsWriteProtected(status) || access(target_.c_str(), W_OK) != 0) {
      throw IoError(kFileAccessDenied);
    }
  }
  temporary_ =
      DirectoryOf(target_) + "/" + std::string(kTemporaryPrefix) + std::string(kTemporaryTemplate);
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    throw IoErrorFromErrno(error);
  }
  // The new file keeps the old one's permissions (and owner, where that is allowed).
  const mode_t mode = exists ? (status.st_mode & 07777) : (0666 & ~[] {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
  }());
  if (fchmod(fd_, mode) != 0) {
    const int error = errno;
    Discard();
    throw IoErrorFromErrno(error);
  }
  if (exists && (status.st_uid != geteuid() || status.st_gid != getegid())) {
    [[maybe_unused]] const int ignored = fchown(fd_, status.st_uid, status.st_gid);
  }
}

RecordWriter::~RecordWriter() {
  Discard();
}

void RecordWriter::Discard() noexcept {
  if (fd_ >= 0) calls_.close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

void RecordWriter::Write(const RecordImage& image) {
  buffer_.insert(buffer_.end(), image, image + kRecordSize);
  hash_.Add(image);
  if (buffer_.size() >= kListBufferBytes) Flush();
}

void RecordWriter::Flush() {
  std::size_t written = 0;
  while (written < buffer_.size()) {
    const ssize_t n = calls_.write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno();
    if (n == 0) throw IoError(kDiskFull);
    written += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void RecordWriter::Close() {
  Flush();
  if (calls_.fsync(fd_) != 0) ThrowErrno();
  const int fd = fd_;
  fd_ = -1;
  if (calls_.close(fd) != 0) ThrowErrno();
  if (calls_.rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    struct stat status {};
    if (error == ENOENT && lstat(temporary_.c_str(), &status) != 0) {
      throw NamedIoError(temporary_, IoErrorFromErrno(error));
    }
    throw IoErrorFromErrno(error);
  }
  temporary_.clear();
  // The rename itself reaches the disk with the directory.
  const int directory = open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    calls_.fsync(directory);
    calls_.close(directory);
  }
  stamp_ = StampOf(target_);
}

}  // namespace discat
