#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "catalogue/RecordImages.h"

namespace discat {
namespace {

std::string BytesOf(const ProductionRecord& record) {
  return {reinterpret_cast<const char*>(&record), kRecordSize};
}

// A length byte and its text at offset, as a saved image holds them.
void PutText(std::string& bytes, std::size_t offset, std::string_view text) {
  bytes[offset] = static_cast<char>(text.size());
  bytes.replace(offset + 1, text.size(), text);
}

// A save fills one record for every line it writes: a short line after a long one must carry
// nothing of the long one into the file.
TEST(RecordImagesTest, ASavedRecordFilledAgainKeepsNothingOfTheLineBefore) {
  const std::string long80(90, 'x');
  const std::string long20(30, 'y');
  ProductionRecord saved;
  MakeSavedRecord({long80, long80, long20, long20, long80}, saved);
  MakeSavedRecord({"A", "", "D1", "", "ok"}, saved);

  std::string expected(kRecordSize, '\0');
  PutText(expected, 0, "A");
  PutText(expected, 162, "D1");
  PutText(expected, 204, "ok");
  expected[285] = 1;
  EXPECT_EQ(BytesOf(saved), expected);

  RecordImage image;
  MakeSavedImage({"A", "", "D1", "", "ok"}, image);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image), kRecordSize), expected);
}

}  // namespace
}  // namespace discat
