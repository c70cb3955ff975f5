// The list file "discat.lst": 286-byte record images one after another, no header.
//
// RecordReader and RecordWriter test the result of every system call and turn a failure into an
// IoError carrying the code of the failure table that the users know ("File not found", "File
// access denied", "Disk full", ...).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ContentHash.h"
#include "catalogue/FileCalls.h"
#include "catalogue/FileStamp.h"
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

// The failure of a file other than the list file, with its name as the user gave it.
class NamedIoError : public IoError {
 public:
  NamedIoError(std::string name, const IoError& failure);
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The list file is a FIFO, a socket or a device, which cannot be read or written as a catalogue.
class NotARegularFile : public IoError {
 public:
  NotARegularFile();
};

// The failure of a system call that set errno: the failure table's condition where the error is
// one of them, otherwise "I/O error %d" with the errno value.
IoError IoErrorFromErrno(int error_number);

// The folder that holds the list file at path, after symbolic links: where a save makes its
// temporary file and renames it.
std::string FolderOfListFile(const std::string& path);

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

// The names of a save's temporary files: the prefix and six letters or digits from mkostemp.
inline constexpr std::string_view kTemporaryPrefix = ".discat.lst.";
inline constexpr std::string_view kTemporaryTemplate = "XXXXXX";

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

}  // namespace discat
