/*
 * Checks how RemoveLeftoverTemporaryFiles clears leftovers from a list file's folder. Each test
 * starts from a one-record list file at discat.lst inside a fresh temporary folder, written in
 * SetUp. The tests cover which names and file kinds count as leftovers and that nothing is removed
 * while another ListLock holds the lock. They also cover that the search happens in the folder of
 * a linked file's target and that the lock is taken through the FileCalls passed in. Names and
 * TryLock read the outcome: which entries remain and whether the lock is free again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/LeftoverFiles.h"
#include "catalogue/ListLock.h"
#include "catalogue/ProductionRecord.h"
#include "support/TestFiles.h"

namespace discat {
namespace {

namespace fs = std::filesystem;

// A record-sized image with every byte set to fill.
std::string Image(unsigned char fill) {
  return std::string(kRecordSize, static_cast<char>(fill));
}

class LeftoverFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { Write(path_, Image(1)); }

  static void Write(const fs::path& path, const std::string& bytes) {
    test::WriteFile(path, bytes);
  }
  std::set<std::string> Names() const {
    const std::vector<std::string> names = temp_.Names();
    return {names.begin(), names.end()};
  }
  // A fresh lock that does not wait; kHeld here means no one else had the lock, so whoever held it
  // before has let it go.
  ListLock::State TryLock() const { return ListLock(path_, ListLock::Wait::kNo).GetState(); }

  test::TempFolder temp_{"discat-leftovers"};
  const fs::path folder_ = temp_.Path();
  const std::string path_ = (folder_ / "discat.lst").string();
};

// Only what a killed save can have left: Discat's own temporary names, regular files.
TEST_F(LeftoverFilesTest, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
  const fs::path outside = folder_ / "outside";
  fs::create_directory(outside);
  Write(outside / "precious", "keep me");
  // Each entry names a folder entry, makes it, and says whether the clean-up should remove it.
  // Only a leading dot, the list's name, a dot and exactly six letters or digits count. Five or
  // seven characters, punctuation or a missing dot keep the file, and so does a link, directory or
  // FIFO even when its name fits.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool removed;
  } cases[] = {
      {".discat.lst.Ab3dE9", [](const fs::path& p) { Write(p, Image(7)); }, true},
      {".discat.lst.000000", [](const fs::path& p) { Write(p, ""); }, true},
      {".discat.lst.zzzzzz",
       [](const fs::path& p) {
         Write(p, "x");
         // Even without any permission the file is expected to go, as removing an entry depends on
         // the folder's permissions, not the file's.
         fs::permissions(p, fs::perms::none);
       },
       true},
      {".discat.lst.abcde", [](const fs::path& p) { Write(p, "x"); }, false},
      {".discat.lst.abcdefg", [](const fs::path& p) { Write(p, "x"); }, false},
      {".discat.lst.ab-d_f", [](const fs::path& p) { Write(p, "x"); }, false},
      {"discat.lst.abcdef", [](const fs::path& p) { Write(p, "x"); }, false},
      {".discat.lst.backup", [](const fs::path& p) { Write(p, "x"); }, true},  // six letters
      {".discat.lst.Link01",
       [&outside](const fs::path& p) { fs::create_symlink(outside / "precious", p); }, false},
      {".discat.lst.Dir001", [](const fs::path& p) { fs::create_directory(p); }, false},
      {".discat.lst.Fifo01", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
       false},
  };
  for (const auto& c : cases) c.make(folder_ / c.name);

  // Not while another copy holds the lock: its save may be writing one of them.
  {
    const ListLock another(path_, ListLock::Wait::kNo);
    // The clean-up returns how many files it removed; zero here, and the first leftover is still
    // there.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(path_), 0);
    EXPECT_TRUE(fs::exists(folder_ / ".discat.lst.Ab3dE9"));
  }

  // The four removed are Ab3dE9, 000000, zzzzzz and backup, the only cases marked true.
  EXPECT_EQ(RemoveLeftoverTemporaryFiles(path_), 4);
  const std::set<std::string> names = Names();
  for (const auto& c : cases) {
    EXPECT_EQ(names.count(c.name) == 0, c.removed) << c.name;
  }
  EXPECT_TRUE(names.count("discat.lst"));
  EXPECT_TRUE(names.count("outside"));
  // Eleven cases less four removed leave seven, plus discat.lst and outside makes nine.
  EXPECT_EQ(Names().size(), 9u);
  std::ifstream precious(outside / "precious");
  std::string text;
  std::getline(precious, text);
  // The link's target still holds its text, so the link was not followed when entries were judged
  // or removed.
  EXPECT_EQ(text, "keep me");
  // The lock is let go afterwards.
  EXPECT_EQ(TryLock(), ListLock::State::kHeld);
}

TEST_F(LeftoverFilesTest, LeftoversAreLookedForBesideTheLinkedFile) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directory(elsewhere);
  Write(elsewhere / "real.lst", Image(3));
  Write(elsewhere / ".discat.lst.abc123", Image(3));
  const std::string link = (folder_ / "link.lst").string();
  // The relative target resolves against the link's folder, so the leftover beside real.lst is
  // found and removed, counting 1.
  fs::create_symlink("elsewhere/real.lst", link);
  EXPECT_EQ(RemoveLeftoverTemporaryFiles(link), 1);
  EXPECT_FALSE(fs::exists(elsewhere / ".discat.lst.abc123"));
}

// The clean-up asks for the folder's lock through the calls it is given, as the window's and the
// converter's own calls may hold a copy at its lock: a lock those calls find taken keeps every
// file.
TEST_F(LeftoverFilesTest, TheLockIsTakenThroughTheGivenCalls) {
  Write(folder_ / ".discat.lst.Ab3dE9", Image(7));
  FileCalls taken = FileCalls::System();
  // The stub reports the lock as held elsewhere, the way a non-blocking flock fails.
  taken.flock = [](int, int) {
    errno = EWOULDBLOCK;
    return -1;
  };
  EXPECT_EQ(RemoveLeftoverTemporaryFiles(path_, taken), 0);
  EXPECT_TRUE(fs::exists(folder_ / ".discat.lst.Ab3dE9"));
}

}  // namespace
}  // namespace discat
