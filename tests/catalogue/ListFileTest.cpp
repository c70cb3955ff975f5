/*
 * Tests the list file's reader and writer and how IoError turns errno values into codes and texts.
 * RecordReader counts whole records of kRecordSize bytes and reads them in order, one at a time or
 * through ReadRecordRuns. ReadRecordRuns fills spans taken from a ProductionList and hands each to
 * a callback, hashing what it read. RecordWriter saves the records: the old file stays whole when
 * any step fails, permissions and links are kept, and no temporary file is left. A FileCalls value
 * stands for the system calls, so tests can make a single read, write, fsync, close, rename or
 * flock fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "catalogue/ListFile.h"
#include "catalogue/Messages.h"
#include "catalogue/ProductionList.h"
#include "support/TestFiles.h"

namespace discat {
namespace {

namespace fs = std::filesystem;

std::string Image(unsigned char fill) {
  return std::string(kRecordSize, static_cast<char>(fill));
}

class ListFileTest : public ::testing::Test {
 protected:
  // An empty path means the fixture's list file.
  void Write(const std::string& bytes, const std::string& path = "") const {
    test::WriteFile(path.empty() ? path_ : path, bytes);
  }
  std::string Read(const std::string& path = "") const {
    return test::ReadFile(path.empty() ? path_ : path);
  }
  // Every file in the folder but the list file: a save must leave no temporary file behind.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names = temp_.Names();
    std::erase(names, "discat.lst");
    return names;
  }
  // Each string is reinterpreted as a RecordImage, so it must be exactly kRecordSize bytes long.
  // Close completes the save.
  void SaveImages(const std::vector<std::string>& images,
                  const FileCalls& calls = FileCalls::System()) const {
    RecordWriter writer(path_, calls);
    for (const auto& image : images) {
      writer.Write(*reinterpret_cast<const RecordImage*>(image.data()));
    }
    writer.Close();
  }

  test::TempFolder temp_{"discat-listfile"};
  const fs::path folder_ = temp_.Path();
  const std::string path_ = (folder_ / "discat.lst").string();
};

// Returns the thrown IoError's code, and its text through message if given, or 0 when the action
// does not throw; other exceptions pass through.
int ErrorCode(const std::function<void()>& action, std::string* message = nullptr) {
  try {
    action();
  } catch (const IoError& failure) {
    if (message != nullptr) *message = failure.what();
    return failure.code();
  }
  return 0;
}

// Errno values with a row in the table get its code and text. Others keep their own number as the
// code, with the generic text, for example EIO as 5 and "I/O error 5" on Linux.
TEST(IoErrorTest, ErrnoValuesMapOntoTheFailureTable) {
  const struct {
    int error_number;
    int code;
    const char* message;
  } cases[] = {
      {ENOENT, 2, "File not found"},
      {ENOTDIR, 3, "Invalid filename"},
      {ENAMETOOLONG, 3, "Invalid filename"},
      {EMFILE, 4, "Too many open files"},
      {EACCES, 5, "File access denied"},
      {EROFS, 5, "File access denied"},
      {ENOSPC, 101, "Disk full"},
      {EFBIG, 101, "Disk full"},
      {EIO, EIO, "I/O error 5"},
      {ENXIO, ENXIO, "I/O error 6"},
  };
  for (const auto& c : cases) {
    const IoError failure = IoErrorFromErrno(c.error_number);
    EXPECT_EQ(failure.code(), c.code) << c.error_number;
    EXPECT_STREQ(failure.what(), c.message) << c.error_number;
  }
}

TEST(IoErrorTest, ReaderAndWriterCodesHaveTheirTexts) {
  EXPECT_STREQ(IoError(kReadBeyondEndOfFile).what(), "Read beyond end of file");
  EXPECT_STREQ(IoError(kDiskFull).what(), "Disk full");
  // Code 106 has its own text; a code with no row, such as 1234, falls back to the generic text.
  EXPECT_STREQ(IoError(106).what(), "Invalid numeric input");
  EXPECT_STREQ(IoError(1234).what(), "I/O error 1234");
}

TEST_F(ListFileTest, WholeRecordsAreCountedAndSurplusBytesIgnored) {
  const struct {
    std::size_t bytes;
    long long records;
  } cases[] = {{0, 0}, {1, 0}, {285, 0}, {286, 1}, {286 * 3 + 100, 3}};
  for (const auto& c : cases) {
    Write(std::string(c.bytes, 'x'));
    RecordReader reader(path_);
    EXPECT_EQ(reader.RecordCount(), c.records) << c.bytes;
    RecordImage image;
    for (long long i = 0; i < c.records; ++i) reader.Read(image);
    EXPECT_EQ(reader.Position(), c.records);
    reader.Close();
  }
}

TEST_F(ListFileTest, RecordsAreReadInFileOrderAcrossBufferRefills) {
  std::string bytes;
  const int count = 4096 * 2 + 7;  // more than one read buffer
  // Cycling modulo 251 gives neighbouring records different bytes, so a record read out of order
  // or out of step after a refill would show at its first or last byte.
  for (int i = 0; i < count; ++i) bytes += Image(static_cast<unsigned char>(i % 251));
  Write(bytes);
  RecordReader reader(path_);
  RecordImage image;
  for (int i = 0; i < count; ++i) {
    reader.Read(image);
    ASSERT_EQ(image[0], i % 251) << i;
    ASSERT_EQ(image[285], i % 251) << i;
  }
}

TEST_F(ListFileTest, OpeningFailsWithTheTableMessages) {
  std::string message;
  EXPECT_EQ(ErrorCode([&] { RecordReader reader(path_); }, &message), 2);
  EXPECT_EQ(message, "File not found");

  Write(Image(1));
  // The reader refuses a file its owner cannot write, with code 5.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(ErrorCode([&] { RecordReader reader(path_); }, &message), 5);
  EXPECT_EQ(message, "File access denied");

  fs::permissions(path_, fs::perms::none);
  EXPECT_EQ(ErrorCode([&] { RecordReader reader(path_); }), 5);

  // A path through a regular file as if it were a folder fails with ENOTDIR, which maps to code 3.
  EXPECT_EQ(ErrorCode([&] { RecordReader reader((folder_ / "discat.lst" / "x").string()); }), 3);
}

// Only regular files are opened, by the reader and the writer alike. A directory fails as the
// failure table says a file that cannot be opened for writing does; the kinds that the table has
// no row for are named.
TEST_F(ListFileTest, WhatIsNoRegularFileIsRefusedWithItsText) {
  const std::string access_denied = "File access denied";
  const std::string not_regular(messages::kNotARegularFile);
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    const std::string& message;
  } cases[] = {
      {"a directory", [](const std::string& path) { fs::create_directory(path); }, access_denied},
      {"a link to a directory",
       [this](const std::string& path) {
         fs::create_directory(folder_ / "folder");
         fs::create_symlink("folder", path);
       },
       access_denied},
      // Opening a FIFO for reading waits for a writer for ever.
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); },
       not_regular},
      {"a Unix socket", test::MakeSocket, not_regular},
      {"a link to a character device",
       [](const std::string& path) { fs::create_symlink("/dev/null", path); }, not_regular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so what one case made does not affect the next.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make(path_);
    std::string message;
    EXPECT_EQ(ErrorCode([&] { RecordReader reader(path_); }, &message), kFileAccessDenied);
    EXPECT_EQ(message, c.message);
    message.clear();
    // Both the reader and the writer fail with code kFileAccessDenied; only the text differs
    // between cases.
    EXPECT_EQ(ErrorCode([&] { RecordWriter writer(path_); }, &message), kFileAccessDenied);
    EXPECT_EQ(message, c.message);
    // A refused save must not have created a temporary file.
    for (const std::string& name : Leftovers()) EXPECT_FALSE(name.starts_with(".discat.lst."));
  }
}

TEST_F(ListFileTest, AFailedReadIsReported) {
  Write(Image(1) + Image(2));
  // Static, so the capture-less stub can count its calls.
  static int calls;
  calls = 0;
  FileCalls failing = FileCalls::System();
  failing.read = [](int, void*, size_t) -> ssize_t {
    ++calls;
    errno = EIO;
    return -1;
  };
  RecordReader reader(path_, failing);
  RecordImage image;
  std::string message;
  EXPECT_EQ(ErrorCode([&] { reader.Read(image); }, &message), EIO);
  EXPECT_EQ(message, "I/O error 5");
  // The failed read is reported at once, without a second try.
  EXPECT_EQ(calls, 1);
}

TEST_F(ListFileTest, AFileThatShrinksWhileOpenReadsBeyondItsEnd) {
  Write(Image(1) + Image(2));
  RecordReader reader(path_);
  // 300 bytes hold one whole record and 14 bytes of the next. The count of two taken at opening is
  // not updated, so the second read runs past the end.
  fs::resize_file(path_, 300);
  RecordImage image;
  reader.Read(image);
  EXPECT_EQ(ErrorCode([&] { reader.Read(image); }), kReadBeyondEndOfFile);
}

// Runs of records, as the window's load takes them from the catalogue's storage: sizes in
// records, the last one possibly longer than what is left of the file.
struct RecordRuns {
  // Each size becomes one span of new records in the list's storage, in order.
  explicit RecordRuns(const std::vector<std::size_t>& sizes) {
    for (const std::size_t size : sizes) runs.push_back(list.NewRecords(size));
  }
  ProductionList list;
  std::vector<std::span<ProductionRecord>> runs;
};

std::string BytesOf(std::span<const ProductionRecord> records) {
  return {reinterpret_cast<const char*>(records.data()), records.size_bytes()};
}

// A file of distinct records read in runs of every size around the ones the load uses: each run
// holds the file's bytes in order, and the hash is the one of a reader that reads them one by one.
TEST_F(ListFileTest, RunsReadTheFileInOrderWithTheSameHash) {
  std::string bytes;
  for (int k = 0; k < 2100; ++k) {
    std::string image = Image(static_cast<unsigned char>(k));
    // The low byte of k fills the record and byte 1 holds the high byte, so all 2100 records
    // differ.
    image[1] = static_cast<char>(k >> 8);
    bytes += image;
  }
  Write(bytes);
  RecordReader one_by_one(path_);
  RecordImage image;
  while (one_by_one.Position() < one_by_one.RecordCount()) one_by_one.Read(image);

  for (const std::vector<std::size_t>& sizes :
       {std::vector<std::size_t>{2100}, {1024, 1024, 52}, {1, 1023, 1, 1075}, {700, 700, 700}}) {
    RecordRuns runs(sizes);
    RecordReader reader(path_);
    std::string seen;
    std::size_t runs_used = 0;
    reader.ReadRecordRuns(runs.runs, [&](std::span<ProductionRecord> run) {
      // Every callback gets the run's own storage, not a copy.
      EXPECT_EQ(run.data(), runs.runs[runs_used].data());
      seen += BytesOf(run);
      ++runs_used;
    });
    EXPECT_EQ(runs_used, sizes.size());
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(reader.Position(), 2100);
    EXPECT_EQ(reader.Hash(), one_by_one.Hash());
    // The hash also equals the one ContentHashOf computes from the file on disk.
    EXPECT_EQ(reader.Hash(), ContentHashOf(path_));
  }
}

// The file shrinks to 2 records and 14 bytes while open: the whole records before the end reach
// the caller, counted and hashed, before "Read beyond end of file".
TEST_F(ListFileTest, RunsReadBeyondTheEndKeepTheWholeRecordsBeforeIt) {
  Write(Image(1) + Image(2) + Image(3) + Image(4) + Image(5));
  RecordReader reader(path_);
  // 2*286+14 = 586 bytes: two whole records and part of a third.
  fs::resize_file(path_, 2 * kRecordSize + 14);
  // The first run takes record 1. The second run gets only record 2 before the end and is still
  // handed to the callback before the error.
  RecordRuns runs({1, 4});
  std::string seen;
  EXPECT_EQ(ErrorCode([&] {
              reader.ReadRecordRuns(runs.runs,
                                    [&](std::span<ProductionRecord> run) { seen += BytesOf(run); });
            }),
            kReadBeyondEndOfFile);
  EXPECT_EQ(seen, Image(1) + Image(2));
  EXPECT_EQ(reader.Position(), 2);
  ContentHash two;
  two.Add(*reinterpret_cast<const RecordImage*>(Image(1).data()));
  two.Add(*reinterpret_cast<const RecordImage*>(Image(2).data()));
  // The hash covers exactly the two records handed over.
  EXPECT_EQ(reader.Hash(), two.Value());
}

TEST_F(ListFileTest, RunsStopAtAFailedReadWithItsError) {
  Write(Image(1) + Image(2) + Image(3));
  static int calls;
  calls = 0;
  FileCalls failing = FileCalls::System();
  // The first read gets a record and a bit of the next one, the second fails.
  failing.read = [](int fd, void* buffer, size_t) -> ssize_t {
    // 386 bytes: record 1 and 100 bytes of record 2. The partial record never reaches the
    // callback, so Position stays at 1.
    if (++calls == 1) return ::read(fd, buffer, kRecordSize + 100);
    errno = EIO;
    return -1;
  };
  RecordReader reader(path_, failing);
  RecordRuns runs({3});
  std::string seen;
  std::string message;
  EXPECT_EQ(ErrorCode(
                [&] {
                  reader.ReadRecordRuns(
                      runs.runs, [&](std::span<ProductionRecord> run) { seen += BytesOf(run); });
                },
                &message),
            EIO);
  EXPECT_EQ(message, "I/O error 5");
  EXPECT_EQ(seen, Image(1));
  EXPECT_EQ(reader.Position(), 1);
  // The failing second read is not retried.
  EXPECT_EQ(calls, 2);
}

// A failure of the caller's work ends the reading and reaches the caller unchanged.
TEST_F(ListFileTest, RunsPassOnAFailureOfTheirUse) {
  Write(Image(1) + Image(2) + Image(3));
  RecordReader reader(path_);
  RecordRuns runs({1, 1, 1});
  int used = 0;
  EXPECT_THROW(reader.ReadRecordRuns(runs.runs,
                                     [&](std::span<ProductionRecord>) {
                                       // The second run's callback throws, and the third run is
                                       // never used.
                                       if (++used == 2) throw std::bad_alloc();
                                     }),
               std::bad_alloc);
  EXPECT_EQ(used, 2);
}

TEST_F(ListFileTest, SaveReplacesTheFileWholeAndLeavesNothingElse) {
  Write(Image(9) + Image(9) + Image(9));
  // Three old records become two; the file is replaced, not overwritten in place.
  SaveImages({Image(1), Image(2)});
  EXPECT_EQ(Read(), Image(1) + Image(2));
  EXPECT_TRUE(Leftovers().empty());
  SaveImages({});
  EXPECT_EQ(Read(), "");
  fs::remove(path_);
  // A missing file is created.
  SaveImages({Image(3)});  // a missing file is created
  EXPECT_EQ(Read(), Image(3));
}

TEST_F(ListFileTest, SaveKeepsPermissionsAndReplacesTheLinkedFile) {
  const std::string real = (folder_ / "real.lst").string();
  Write(Image(9), real);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The list path is a link to real.lst. After the save the link is still a link and its target
  // holds the new records.
  fs::create_symlink("real.lst", path_);
  SaveImages({Image(4)});
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(Read(real), Image(4));
  // Permissions of 0640 on the target survive the save.
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ListFileTest, AWriteProtectedFileIsRefusedBeforeAnythingChanges) {
  Write(Image(9));
  // Only the owner may read; the save fails with 5, leaving the old record and no temporary file.
  fs::permissions(path_, fs::perms::owner_read);
  std::string message;
  EXPECT_EQ(ErrorCode([&] { SaveImages({Image(1)}); }, &message), 5);
  EXPECT_EQ(message, "File access denied");
  EXPECT_EQ(Read(), Image(9));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ListFileTest, AReadOnlyDirectoryRefusesTheTemporaryFile) {
  if (geteuid() == 0) {
    // The super-user may write into any directory; a read-only bind is not at hand here, so the
    // failing temporary file is made through the rename seam instead (see below).
    GTEST_SKIP() << "root ignores directory permissions";
  }
  Write(Image(9));
  // The folder can be read and entered but not written, so no temporary file can be made there.
  // Write access is given back before the old file is read.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(ErrorCode([&] { SaveImages({Image(1)}); }), 5);
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(Read(), Image(9));
}

TEST_F(ListFileTest, AFileSizeLimitFailsTheSaveAsDiskFull) {
  Write(Image(9));
  // 5000 records of 286 bytes make 1,430,000 bytes, far above the 100 KiB limit below.
  std::vector<std::string> images(5000, Image(7));  // 1.4 MB
  std::string message;
  int code = 0;
  {
    // The limit lasts only for this block, so reading back and listing the folder afterwards are
    // not limited.
    const test::FileSizeLimit limit(100 * 1024);
    ASSERT_TRUE(limit.Set());
    code = ErrorCode([&] { SaveImages(images); }, &message);
  }
  // Exceeding the size limit reports code kDiskFull with the text "Disk full".
  EXPECT_EQ(code, kDiskFull);
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(Read(), Image(9));
  EXPECT_TRUE(Leftovers().empty());
}

// The steps that a real system cannot be asked to fail go through the seam.
TEST_F(ListFileTest, EveryFailingStepOfTheSaveLeavesTheOldFileWhole) {
  struct Step {
    const char* name;
    FileCalls calls;
    const char* message;
  };
  FileCalls full_disk = FileCalls::System();
  full_disk.write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  FileCalls write_nothing = FileCalls::System();
  // A write that returns 0 bytes is treated as a full disk.
  write_nothing.write = [](int, const void*, size_t) -> ssize_t { return 0; };
  FileCalls failing_fsync = FileCalls::System();
  failing_fsync.fsync = [](int) {
    errno = EIO;
    return -1;
  };
  FileCalls failing_close = FileCalls::System();
  failing_close.close = [](int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
  };
  FileCalls failing_rename = FileCalls::System();
  // The rename fails with EACCES, which the table maps to "File access denied".
  failing_rename.rename = [](const char*, const char*) {
    errno = EACCES;
    return -1;
  };
  const Step steps[] = {
      {"write", full_disk, "Disk full"},
      {"short write", write_nothing, "Disk full"},
      {"fsync", failing_fsync, "I/O error 5"},
      {"close", failing_close, "I/O error 5"},
      {"rename", failing_rename, "File access denied"},
  };
  for (const Step& step : steps) {
    Write(Image(9) + Image(8));
    std::string message;
    EXPECT_NE(ErrorCode([&] { SaveImages({Image(1)}, step.calls); }, &message), 0) << step.name;
    EXPECT_EQ(message, step.message) << step.name;
    // Each failing step leaves the old two records unchanged and no temporary file behind.
    EXPECT_EQ(Read(), Image(9) + Image(8)) << step.name;
    EXPECT_TRUE(Leftovers().empty()) << step.name;
  }
}

}  // namespace
}  // namespace discat
