// A load that fails part way leaves the lines read so far in the catalogue while the grid shows
// only its blank row: no command reads, changes or deletes one of those unseen lines. The blank
// row maps to no line, so "Edit line" and "Delete line" are refused by the list's index test, and
// an inserted line goes before the unseen ones and is shown; the next fill shows them all.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

constexpr int kLinesInFile = 10;
constexpr int kLinesRead = 4;

// The list file's reads give the first kLinesRead records, then fail as a bad disk would.
ssize_t ReadThatFailsPartWay(int fd, void* buffer, size_t count) {
  static_assert(kLinesRead > 0);
  const off_t at = lseek(fd, 0, SEEK_CUR);
  const auto readable = static_cast<off_t>(kLinesRead * sizeof(ProductionRecord));
  if (at >= readable) {
    errno = EIO;
    return -1;
  }
  return ::read(fd, buffer, std::min(count, static_cast<size_t>(readable - at)));
}

class UnseenLinesTest : public WindowTest {
 protected:
  Tmainform& OpenFailingPartWay() {
    WriteListFile(SampleLines(kLinesInFile));
    static FileCalls calls = FileCalls::System();
    calls.read = ReadThatFailsPartWay;
    form_ = std::make_unique<Tmainform>(boxes_, ListFile(), calls);
    return *form_;
  }

  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    for (const ProductionRecord* record : form_->production_list->Entries()) {
      names.emplace_back(record->demo_name.View());
    }
    return names;
  }
};

TEST_F(UnseenLinesTest, NoCommandReachesALineThatTheGridDoesNotShow) {
  Tmainform& form = OpenFailingPartWay();
  ASSERT_EQ(boxes_.Texts(BoxKind::kErrorReport).size(), 1u);
  const std::vector<std::string> read = ListNames();
  ASSERT_FALSE(read.empty()) << "the load read no line before it failed";
  ASSERT_EQ(form.discat->RowCount(), 2);
  ASSERT_EQ(Row(1), "|||||");
  const std::string no_line = "List index out of bounds (" + std::to_string(read.size()) + ")";

  boxes_.shown.clear();
  Run(&Tmainform::Deleteline1Click);
  EXPECT_EQ(ListNames(), read);
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{no_line});

  boxes_.shown.clear();
  Run(&Tmainform::Loadlist1Click);
  EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{no_line});

  Run(&Tmainform::Insertline1Click);
  SetEdits({"Inserted", "", "", "", ""});
  form.edit_bar.Button3->Click();
  std::vector<std::string> expected = read;
  expected.insert(expected.begin(), "Inserted");
  EXPECT_EQ(ListNames(), expected);
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"Inserted"});

  // Every line is in the grid after the next fill.
  Run(&Tmainform::DiskID1Click);
  EXPECT_EQ(form.discat->RowCount(), static_cast<int>(expected.size()) + 1);
  std::vector<std::string> shown = ShownNames();
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace discat::testing
