#include "catalogue/ListFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "catalogue/ByteStreams.h"
#include "catalogue/ListLock.h"
#include "catalogue/Messages.h"

namespace discat {

namespace {

constexpr std::size_t kBufferBytes = kRecordSize * 4096;

// The bytes a reader's buffer needs for a file of this size: no more than the records it holds,
// so that a small catalogue costs no megabyte, and at least one record.
std::size_t ReadBufferBytes(off_t file_size) {
  const auto whole_records = static_cast<std::size_t>(file_size) / kRecordSize * kRecordSize;
  return std::clamp(whole_records, kRecordSize, kBufferBytes);
}

// The names of a save's temporary files: the prefix and six letters or digits from mkostemp.
constexpr std::string_view kTemporaryPrefix = ".discat.lst.";
constexpr std::string_view kTemporaryTemplate = "XXXXXX";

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

// The round of a well-known 64-bit hash: a multiplication spreads each word's bits upwards, the
// rotation brings the high ones down for the next multiplication.
constexpr std::uint64_t kPrime1 = 0x9e3779b185ebca87;
constexpr std::uint64_t kPrime2 = 0xc2b2ae3d27d4eb4f;

std::uint64_t HashRound(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

[[noreturn]] void ThrowErrno() {
  throw IoErrorFromErrno(errno);
}

// A directory cannot be opened as a file, which the failure table calls "File access denied";
// the other kinds (a FIFO, a socket, a device) are named, since the table has no row for them.
[[noreturn]] void ThrowNotRegular(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) throw IoError(kFileAccessDenied);
  throw NotARegularFile();
}

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp StampFromStat(const struct stat& status) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.modified_ns = Nanoseconds(status.st_mtim);
  return stamp;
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

IoError::IoError(int code) : IoError(code, messages::IoErrorMessage(code)) {}

IoError::IoError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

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

void ContentHash::Add(const RecordImage& image) {
  constexpr std::size_t kWords = (kRecordSize + 7) / 8;  // 36: the last one holds 6 bytes
  static_assert(kWords % 4 == 0);
  std::array<std::uint64_t, kWords> words{};
  std::memcpy(words.data(), image, kRecordSize);
  auto [a, b, c, d] = lanes_;
  for (std::size_t w = 0; w < kWords; w += 4) {
    a = HashRound(a, words[w]);
    b = HashRound(b, words[w + 1]);
    c = HashRound(c, words[w + 2]);
    d = HashRound(d, words[w + 3]);
  }
  lanes_ = {a, b, c, d};
}

std::uint64_t ContentHash::Value() const {
  return std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) +
         std::rotl(lanes_[3], 18);
}

std::optional<std::uint64_t> ContentHashOf(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::uint64_t> result;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    ContentHash hash;
    std::vector<unsigned char> buffer(ReadBufferBytes(status.st_size));
    std::size_t filled = 0;
    while (true) {
      const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      filled += static_cast<std::size_t>(got);
      const std::size_t whole = filled / kRecordSize * kRecordSize;
      for (std::size_t offset = 0; offset < whole; offset += kRecordSize) {
        hash.Add(*reinterpret_cast<const RecordImage*>(buffer.data() + offset));
      }
      std::memmove(buffer.data(), buffer.data() + whole, filled - whole);
      filled -= whole;
      if (got == 0) {
        result = hash.Value();
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

bool FileStillHolds(const std::string& path, const FileStamp& stamp,
                    std::optional<std::uint64_t> content_hash) {
  const FileStamp now = StampOf(path);
  if (now == stamp) return true;
  if (!content_hash || !now.exists || !stamp.exists || now.size != stamp.size) return false;
  return ContentHashOf(path) == content_hash;
}

std::string FolderOfListFile(const std::string& path) {
  return DirectoryOf(FollowLinks(path));
}

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return FileStamp{};
  return StampFromStat(status);
}

const FileCalls& FileCalls::System() {
  static const FileCalls calls{SystemRead,  SystemWrite,  SystemFsync,
                               SystemClose, SystemRename, SystemFlock};
  return calls;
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
  if (fd_ >= 0) ::close(fd_);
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

void RecordReader::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowErrno();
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
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

void RecordWriter::Write(const RecordImage& image) {
  buffer_.insert(buffer_.end(), image, image + kRecordSize);
  hash_.Add(image);
  if (buffer_.size() >= kBufferBytes) Flush();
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
    fsync(directory);
    ::close(directory);
  }
  stamp_ = StampOf(target_);
}

int RemoveLeftoverTemporaryFiles(const std::string& list_path, const FileCalls& calls) {
  const ListLock lock(list_path, ListLock::Wait::kNo, {}, calls);
  if (!lock.Held()) return 0;
  // A second descriptor of the same open folder: closing it keeps the lock.
  const int folder = fcntl(lock.FolderDescriptor(), F_DUPFD_CLOEXEC, 0);
  if (folder < 0) return 0;
  DIR* directory = fdopendir(folder);
  if (directory == nullptr) {
    ::close(folder);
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
