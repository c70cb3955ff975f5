/*
 * Tests ContentHash in two ways. First, every single-bit change to a two-record image, a swap of
 * the records and a dropped record each give a different value. Second, the hash that RecordWriter
 * builds while writing, the one RecordReader builds while reading and ContentHashOf over the file
 * all agree. The file test also checks that FileStillHolds needs both the stamp and the hash to
 * match, and that a missing file has no hash.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "catalogue/ContentHash.h"
#include "catalogue/FileStamp.h"
#include "catalogue/ListFile.h"
#include "support/TestFiles.h"

namespace discat {
namespace {

namespace fs = std::filesystem;

// One record image: kRecordSize bytes, each set to fill.
std::string Image(unsigned char fill) {
  return std::string(kRecordSize, static_cast<char>(fill));
}

class ContentHashFileTest : public ::testing::Test {
 protected:
  static void Write(const fs::path& path, const std::string& bytes) {
    test::WriteFile(path, bytes);
  }

  test::TempFolder temp_{"discat-hash"};
  const fs::path folder_ = temp_.Path();
  const std::string path_ = (folder_ / "discat.lst").string();
};

TEST(ContentHashTest, AnyChangedByteOfARecordChangesTheHash) {
  std::string bytes = Image(0x41) + Image(0x42);
  // Adds each kRecordSize slice of images to one hash in order; the string must hold whole
  // records.
  const auto hash_of = [](const std::string& images) {
    ContentHash hash;
    for (std::size_t offset = 0; offset < images.size(); offset += kRecordSize) {
      hash.Add(*reinterpret_cast<const RecordImage*>(images.data() + offset));
    }
    return hash.Value();
  };
  const std::uint64_t original = hash_of(bytes);
  std::set<std::uint64_t> seen = {original};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = bytes;
      changed[i] = static_cast<char>(changed[i] ^ (1 << bit));
      seen.insert(hash_of(changed));
    }
  }
  // The set holds the original plus one distinct value per flipped bit, with none equal to
  // another: 2 records × kRecordSize bytes × 8 bits, plus 1.
  EXPECT_EQ(seen.size(), 1 + bytes.size() * 8);
  EXPECT_NE(hash_of(Image(0x42) + Image(0x41)), original);  // the order counts
  EXPECT_NE(hash_of(Image(0x41)), original);
}

TEST_F(ContentHashFileTest, TheReaderTheWriterAndTheFileAgreeOnTheHash) {
  std::string bytes;
  // Each record is filled with i cast to unsigned char, so the fills repeat every 256 records.
  for (int i = 0; i < 5000; ++i) bytes += Image(static_cast<unsigned char>(i));
  {
    RecordWriter writer(path_);
    for (std::size_t offset = 0; offset < bytes.size(); offset += kRecordSize) {
      writer.Write(*reinterpret_cast<const RecordImage*>(bytes.data() + offset));
    }
    writer.Close();
    // Taken after Close, so the file read back holds every record the writer hashed.
    EXPECT_EQ(ContentHashOf(path_), writer.Hash());
  }
  RecordReader reader(path_);
  RecordImage image;
  while (reader.Position() < reader.RecordCount()) reader.Read(image);
  EXPECT_EQ(ContentHashOf(path_), reader.Hash());
  const FileStamp stamp = StampOf(path_);

  // Surplus bytes past the last whole record are never read, and do not count.
  Write(path_, bytes + "tail");
  EXPECT_EQ(ContentHashOf(path_), reader.Hash());
  // The hash alone would still match, so the refusal comes from the stamp.
  EXPECT_FALSE(FileStillHolds(path_, stamp, reader.Hash()));  // but the size changed

  Write(path_, bytes);
  EXPECT_TRUE(FileStillHolds(path_, stamp, reader.Hash()));
  // With no hash, FileStillHolds is false even when the stamp matches.
  EXPECT_FALSE(FileStillHolds(path_, stamp, std::nullopt));
  EXPECT_EQ(ContentHashOf((folder_ / "gone").string()), std::nullopt);
}

}  // namespace
}  // namespace discat
