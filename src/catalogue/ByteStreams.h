// Plain byte streams for the files that are not the list file: where a CSV text goes and where it
// comes from. Files are read and written in large blocks; a failure carries the failure table's
// code and the name under which the user gave the file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "catalogue/ListFile.h"

namespace discat {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes into buffer; 0 only at the end of the input.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Writes to a file descriptor; the file is opened by name, or standard output is used for "-".
class FileSink : public ByteSink {
 public:
  // Opens or creates the file without emptying it yet, so that the caller can first make sure
  // it is not a file it still has to read (see SameFile and Truncate).
  explicit FileSink(std::string name);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void Write(std::string_view bytes) override;
  // Whether this is the file that stamp describes.
  bool SameFile(const FileStamp& stamp) const;
  void Truncate();
  void Close();
  // Removes a regular file that could not be written whole.
  void RemovePartial() noexcept;
  const std::string& name() const { return name_; }

 private:
  [[noreturn]] void Fail(int error_number) const;

  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Reads from a file by name, or from standard input for "-".
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::string name);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  [[noreturn]] void Fail(int error_number) const;

  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace discat
