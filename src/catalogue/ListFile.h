// The list file "discat.lst": 286-byte record images one after another, no header.
//
// RecordReader and RecordWriter test the result of every system call and turn a failure into an
// IoError carrying the code of the failure table that the users know ("File not found", "File
// access denied", "Disk full", ...).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/Messages.h"
#include "catalogue/ProductionList.h"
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

// The list file is a FIFO, a socket or a device, which cannot be read or written as a catalogue.
class NotARegularFile : public IoError {
 public:
  NotARegularFile();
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

// A 64-bit hash of record images in file order, to tell whether a file whose time stamp changed
// still holds the bytes this program read or wrote (a backup or sync tool touches files without
// changing them). The 8-byte words of a record go round-robin into four lanes, so that a million
// records hash in a few tens of milliseconds; each step is a bijection of its lane (an addition,
// a rotation, a multiplication by an odd number), and so is the sum that joins the lanes, so a
// change in any one word always changes the result. It is no defence against a file made to
// collide on purpose, and needs none.
class ContentHash {
 public:
  void Add(const RecordImage& image);
  std::uint64_t Value() const;

 private:
  std::array<std::uint64_t, 4> lanes_ = {0x60ea27eeadc0b5d6, 0xc2b2ae3d27d4eb4f, 0x0,
                                         0x61c8864e7a143579};
};

// The hash of the whole records in the file at path now, or nothing when it cannot be read.
std::optional<std::uint64_t> ContentHashOf(const std::string& path);

// Whether the file at path still holds what this program last read or wrote, whose stamp and
// content hash it kept (no hash when it never read the whole file): an unchanged stamp says so
// at once; a new stamp with the same size is read and hashed.
bool FileStillHolds(const std::string& path, const FileStamp& stamp,
                    std::optional<std::uint64_t> content_hash);

// The folder that holds the list file at path, after symbolic links: where a save makes its
// temporary file and renames it.
std::string FolderOfListFile(const std::string& path);

// The system calls through which the writer reaches the disk. Tests replace single calls to make
// failures that a real system cannot be asked for (a failing fsync, close or rename).
struct FileCalls {
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*flock)(int fd, int operation);

  static const FileCalls& System();
};

// How a reader opens the list file: for reading and writing, like the catalogue always has been,
// so that a write-protected file is refused at the open; or for reading only, for a program that
// never writes it (a catalogue on a read-only medium can then be read).
enum class ReadAccess { kReadWrite, kReadOnly };

// Reads the list file one record image at a time.
class RecordReader {
 public:
  explicit RecordReader(const std::string& path, const FileCalls& calls = FileCalls::System(),
                        ReadAccess access = ReadAccess::kReadWrite);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Whole records in the file: its size divided by 286, the remainder dropped.
  long long RecordCount() const { return record_count_; }
  // Records read so far.
  long long Position() const { return position_; }
  // Reads the next record image; a short read fails with "Read beyond end of file".
  void Read(RecordImage& image);
  // Reads the next records of the file straight into the runs of records, in order, and calls
  // use_run with each run once it is read and hashed, before the record images change. The file
  // is read on a second thread, ahead of use_run, so that copying the file and making
  // its records ready go on side by side. A failure of the file comes after use_run had every
  // whole record read before it, so that the caller keeps them; a failure of use_run ends the
  // reading and is passed on.
  void ReadRecordRuns(std::span<const std::span<ProductionRecord>> runs,
                      const std::function<void(std::span<ProductionRecord>)>& use_run);
  void Close();
  const FileStamp& Stamp() const { return stamp_; }
  // The hash of the records read so far.
  std::uint64_t Hash() const { return hash_.Value(); }

 private:
  void Refill();
  std::size_t FillFromFile(unsigned char* bytes, std::size_t wanted, std::exception_ptr& failure);
  void CountRead(std::span<ProductionRecord> records);

  const FileCalls& calls_;
  int fd_ = -1;
  long long record_count_ = 0;
  long long position_ = 0;
  FileStamp stamp_;
  std::vector<unsigned char> buffer_;
  std::size_t buffer_begin_ = 0;
  std::size_t buffer_end_ = 0;
  ContentHash hash_;
};

// Writes a new list file without ever losing the old one: the records go into a temporary file
// in the same directory, which Close() flushes to disk and renames over the list file. Until
// then the old file stays whole; a writer destroyed before Close() succeeded removes its
// temporary file. When the list file is a symbolic link, the file it points to is replaced.
// A save that other copies of Discat may race holds the folder's ListLock around its check of
// the file and the writer's whole life (ListLock.h).
class RecordWriter {
 public:
  explicit RecordWriter(const std::string& path, const FileCalls& calls = FileCalls::System());
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void Write(const RecordImage& image);
  // Writes what is buffered, flushes the file to disk and puts it in place of the list file. A
  // temporary file that another program removed meanwhile fails as a NamedIoError with its name,
  // so that the missing file named is the one that is really missing.
  void Close();
  // The stamp of the list file as this writer left it (after Close()).
  const FileStamp& Stamp() const { return stamp_; }
  // The hash of the records written.
  std::uint64_t Hash() const { return hash_.Value(); }

 private:
  void Flush();
  void Discard() noexcept;

  const FileCalls& calls_;
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  std::vector<unsigned char> buffer_;
  FileStamp stamp_;
  ContentHash hash_;
};

// Removes what saves of the list file at list_path left behind when they were killed before
// their rename: files with Discat's own temporary names (".discat.lst." and the six letters or
// digits that mkostemp makes) in the list file's folder, regular files only, never what a
// symbolic link points to. Only while no other copy holds the folder's lock, since a copy that
// is saving holds it; never fails. Returns the number of files removed.
int RemoveLeftoverTemporaryFiles(const std::string& list_path,
                                 const FileCalls& calls = FileCalls::System());

}  // namespace discat
