#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/ContentHash.h"
#include "catalogue/FileStamp.h"
#include "catalogue/ListFile.h"
#include "support/TestFiles.h"

namespace discat {
namespace {

namespace fs = std::filesystem;

std::string Image(unsigned char fill) {
  return std::string(kRecordSize, static_cast<char>(fill));
}

class FileStampTest : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) const { test::WriteFile(path_, bytes); }
  void SaveImages(const std::vector<std::string>& images) const {
    RecordWriter writer(path_);
    for (const auto& image : images) {
      writer.Write(*reinterpret_cast<const RecordImage*>(image.data()));
    }
    writer.Close();
  }
  // Moves the file's time of change one second on, as a backup tool that touches it would.
  void Touch() const {
    struct stat status {};
    ASSERT_EQ(stat(path_.c_str(), &status), 0);
    const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec + 1, status.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  }

  test::TempFolder temp_{"discat-stamp"};
  const fs::path folder_ = temp_.Path();
  const std::string path_ = (folder_ / "discat.lst").string();
};

TEST_F(FileStampTest, StampsTellAChangedFile) {
  EXPECT_FALSE(StampOf(path_).exists);
  Write(Image(1));
  const FileStamp before = StampOf(path_);
  EXPECT_TRUE(before.exists);
  EXPECT_EQ(StampOf(path_), before);
  SaveImages({Image(2)});
  EXPECT_NE(StampOf(path_), before);
}

// A touched file is read again through the calls it is given: one that cannot be read is not
// taken for the file this program knows.
TEST_F(FileStampTest, ATouchedFileIsReadThroughTheGivenCalls) {
  Write(Image(1) + Image(2));
  const FileStamp stamp = StampOf(path_);
  const std::optional<std::uint64_t> hash = ContentHashOf(path_);
  Touch();
  ASSERT_NE(StampOf(path_), stamp);
  EXPECT_TRUE(FileStillHolds(path_, stamp, hash));

  FileCalls failing = FileCalls::System();
  failing.read = [](int, void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  EXPECT_EQ(ContentHashOf(path_, failing), std::nullopt);
  EXPECT_FALSE(FileStillHolds(path_, stamp, hash, failing));
}

}  // namespace
}  // namespace discat
