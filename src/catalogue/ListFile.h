// The list file "discat.lst": 286-byte record images one after another, no header.
//
// RecordReader and RecordWriter test the result of every system call and turn a failure into an
// IoError carrying the code of the failure table that the users know ("File not found", "File
// access denied", "Disk full", ...).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/Messages.h"
#include "catalogue/ProductionRecord.h"

namespace discat {

class IoError : public std::runtime_error {
 public:
  explicit IoError(int code);
  IoError(int code, const std::string& message);
  int code() const { return code_; }

 private:
  int code_;
};

// The failure of a system call that set errno: the failure table's condition where the error is
// one of them, otherwise "I/O error %d" with the errno value.
IoError IoErrorFromErrno(int error_number);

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

// The stamp of the file at path now; exists is false when there is none.
FileStamp StampOf(const std::string& path);

using RecordImage = unsigned char[kRecordSize];

// The system calls through which the writer reaches the disk. Tests replace single calls to make
// failures that a real system cannot be asked for (a failing fsync, close or rename).
struct FileCalls {
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);

  static const FileCalls& System();
};

// Reads the list file one record image at a time. The file is opened for reading and writing,
// like the catalogue always has been, so a write-protected file is refused at the open.
class RecordReader {
 public:
  explicit RecordReader(const std::string& path, const FileCalls& calls = FileCalls::System());
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Whole records in the file: its size divided by 286, the remainder dropped.
  long long RecordCount() const { return record_count_; }
  // Records read so far.
  long long Position() const { return position_; }
  // Reads the next record image; a short read fails with "Read beyond end of file".
  void Read(RecordImage& image);
  void Close();
  const FileStamp& Stamp() const { return stamp_; }

 private:
  void Refill();

  const FileCalls& calls_;
  int fd_ = -1;
  long long record_count_ = 0;
  long long position_ = 0;
  FileStamp stamp_;
  std::vector<unsigned char> buffer_;
  std::size_t buffer_begin_ = 0;
  std::size_t buffer_end_ = 0;
};

// Writes a new list file without ever losing the old one: the records go into a temporary file
// in the same directory, which Close() flushes to disk and renames over the list file. Until
// then the old file stays whole; a writer destroyed before Close() succeeded removes its
// temporary file. When the list file is a symbolic link, the file it points to is replaced.
class RecordWriter {
 public:
  explicit RecordWriter(const std::string& path, const FileCalls& calls = FileCalls::System());
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void Write(const RecordImage& image);
  // Writes what is buffered, flushes the file to disk and puts it in place of the list file.
  void Close();
  // The stamp of the list file as this writer left it (after Close()).
  const FileStamp& Stamp() const { return stamp_; }

 private:
  void Flush();
  void Discard() noexcept;

  const FileCalls& calls_;
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  std::vector<unsigned char> buffer_;
  FileStamp stamp_;
};

}  // namespace discat
