#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/ListFile.h"
#include "catalogue/ListLock.h"
#include "support/TestFiles.h"

namespace discat {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Image(unsigned char fill) {
  return std::string(kRecordSize, static_cast<char>(fill));
}

class ListLockTest : public ::testing::Test {
 protected:
  void SetUp() override { Write(path_, Image(1)); }

  static void Write(const fs::path& path, const std::string& bytes) {
    test::WriteFile(path, bytes);
  }
  std::set<std::string> Names() const {
    const std::vector<std::string> names = temp_.Names();
    return {names.begin(), names.end()};
  }
  ListLock::State TryLock() const { return ListLock(path_, ListLock::Wait::kNo).GetState(); }

  test::TempFolder temp_{"discat-listlock"};
  const fs::path folder_ = temp_.Path();
  const std::string path_ = (folder_ / "discat.lst").string();
};

// A process that takes the lock, writes a byte to the pipe, and holds the lock for hold_for
// (until it is killed, when hold_for is zero).
pid_t ChildHoldingTheLock(const std::string& path, int pipe_out,
                          std::chrono::milliseconds hold_for) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const ListLock lock(path, ListLock::Wait::kUntilFree);
  const char byte = lock.Held() ? 'L' : 'x';
  if (write(pipe_out, &byte, 1) != 1) _exit(1);
  if (hold_for == 0ms) {
    while (true) pause();
  }
  std::this_thread::sleep_for(hold_for);
  _exit(0);
}

TEST_F(ListLockTest, ASecondLockWaitsUntilTheFirstIsLetGo) {
  {
    const ListLock first(path_, ListLock::Wait::kUntilFree);
    ASSERT_EQ(first.GetState(), ListLock::State::kHeld);
    EXPECT_GE(first.FolderDescriptor(), 0);
    EXPECT_EQ(TryLock(), ListLock::State::kTakenByAnother);

    int waits = 0;
    int tries = 0;
    const ListLock second(path_, ListLock::Wait::kUntilFree,
                          {[&waits] { ++waits; }, [&tries] { return ++tries == 3; }, nullptr});
    EXPECT_EQ(second.GetState(), ListLock::State::kGivenUp);
    EXPECT_FALSE(second.MaySave());
    EXPECT_EQ(second.FolderDescriptor(), -1);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(tries, 3);
  }
  int waits = 0;
  const ListLock again(path_, ListLock::Wait::kUntilFree,
                       {[&waits] { ++waits; }, nullptr, nullptr});
  EXPECT_TRUE(again.Held());
  EXPECT_EQ(waits, 0);
}

// Every copy locks the same thing although a save renames a new file into the folder.
TEST_F(ListLockTest, ASaveUnderTheLockDoesNotChangeWhatIsLocked) {
  const ListLock lock(path_, ListLock::Wait::kUntilFree);
  RecordWriter writer(path_);
  writer.Write(*reinterpret_cast<const RecordImage*>(Image(2).data()));
  writer.Close();
  EXPECT_EQ(TryLock(), ListLock::State::kTakenByAnother);
}

TEST_F(ListLockTest, ALockHeldByAnotherProcessIsWaitedForUntilItsHolderEnds) {
  for (const auto hold_for : {300ms, 0ms}) {
    SCOPED_TRACE(hold_for == 0ms ? "holder killed" : "holder lets go");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = ChildHoldingTheLock(path_, pipe_ends[1], hold_for);
    char byte = 0;
    ASSERT_EQ(read(pipe_ends[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'L');
    const auto locked_at = std::chrono::steady_clock::now();
    EXPECT_EQ(TryLock(), ListLock::State::kTakenByAnother);

    // The holder is killed only once the lock was found taken, so that the waiting is sure to
    // begin while it still holds the lock.
    bool waited = false;
    const auto on_wait = [&waited, child, hold_for] {
      waited = true;
      if (hold_for == 0ms) kill(child, SIGKILL);
    };
    const ListLock lock(path_, ListLock::Wait::kUntilFree, {on_wait, {}, {}});
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(waited);
    EXPECT_GE(std::chrono::steady_clock::now() - locked_at, hold_for);
    waitpid(child, nullptr, 0);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
  }
}

// The lock is on the folder where a save renames: the linked file's, not the link's.
TEST_F(ListLockTest, ALinkedListFileLocksTheFolderOfTheFileItPointsTo) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directory(elsewhere);
  Write(elsewhere / "real.lst", Image(3));
  const std::string link = (folder_ / "link.lst").string();
  fs::create_symlink("elsewhere/real.lst", link);
  const ListLock by_link(link, ListLock::Wait::kNo);
  ASSERT_TRUE(by_link.Held());
  EXPECT_EQ(ListLock((elsewhere / "discat.lst").string(), ListLock::Wait::kNo).GetState(),
            ListLock::State::kTakenByAnother);
  EXPECT_EQ(TryLock(), ListLock::State::kHeld);
}

// Where no lock can be had the save goes on, as it did before there was a lock.
TEST_F(ListLockTest, AFolderThatCannotBeLockedLetsTheSaveGoOn) {
  FileCalls no_locks = FileCalls::System();
  no_locks.flock = [](int, int) {
    errno = ENOLCK;
    return -1;
  };
  const ListLock on_network(path_, ListLock::Wait::kUntilFree, {}, no_locks);
  EXPECT_EQ(on_network.GetState(), ListLock::State::kUnavailable);
  EXPECT_TRUE(on_network.MaySave());

  const ListLock no_folder((folder_ / "gone" / "discat.lst").string(), ListLock::Wait::kNo);
  EXPECT_EQ(no_folder.GetState(), ListLock::State::kUnavailable);

  fs::create_symlink("discat.lst", folder_ / "loop.lst");
  fs::remove(path_);
  fs::create_symlink("loop.lst", path_);
  EXPECT_EQ(TryLock(), ListLock::State::kUnavailable);
}

// Only what a killed save can have left: Discat's own temporary names, regular files.
TEST_F(ListLockTest, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
  const fs::path outside = folder_ / "outside";
  fs::create_directory(outside);
  Write(outside / "precious", "keep me");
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
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(path_), 0);
    EXPECT_TRUE(fs::exists(folder_ / ".discat.lst.Ab3dE9"));
  }

  EXPECT_EQ(RemoveLeftoverTemporaryFiles(path_), 4);
  const std::set<std::string> names = Names();
  for (const auto& c : cases) {
    EXPECT_EQ(names.count(c.name) == 0, c.removed) << c.name;
  }
  EXPECT_TRUE(names.count("discat.lst"));
  EXPECT_TRUE(names.count("outside"));
  EXPECT_EQ(Names().size(), 9u);
  std::ifstream precious(outside / "precious");
  std::string text;
  std::getline(precious, text);
  EXPECT_EQ(text, "keep me");
  // The lock is let go afterwards.
  EXPECT_EQ(TryLock(), ListLock::State::kHeld);
}

TEST_F(ListLockTest, LeftoversAreLookedForBesideTheLinkedFile) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directory(elsewhere);
  Write(elsewhere / "real.lst", Image(3));
  Write(elsewhere / ".discat.lst.abc123", Image(3));
  const std::string link = (folder_ / "link.lst").string();
  fs::create_symlink("elsewhere/real.lst", link);
  EXPECT_EQ(RemoveLeftoverTemporaryFiles(link), 1);
  EXPECT_FALSE(fs::exists(elsewhere / ".discat.lst.abc123"));
}

TEST(ContentHashTest, AnyChangedByteOfARecordChangesTheHash) {
  std::string bytes = Image(0x41) + Image(0x42);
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
  EXPECT_EQ(seen.size(), 1 + bytes.size() * 8);
  EXPECT_NE(hash_of(Image(0x42) + Image(0x41)), original);  // the order counts
  EXPECT_NE(hash_of(Image(0x41)), original);
}

TEST_F(ListLockTest, TheReaderTheWriterAndTheFileAgreeOnTheHash) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += Image(static_cast<unsigned char>(i));
  {
    RecordWriter writer(path_);
    for (std::size_t offset = 0; offset < bytes.size(); offset += kRecordSize) {
      writer.Write(*reinterpret_cast<const RecordImage*>(bytes.data() + offset));
    }
    writer.Close();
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
  EXPECT_FALSE(FileStillHolds(path_, stamp, reader.Hash()));  // but the size changed

  Write(path_, bytes);
  EXPECT_TRUE(FileStillHolds(path_, stamp, reader.Hash()));
  EXPECT_FALSE(FileStillHolds(path_, stamp, std::nullopt));
  EXPECT_EQ(ContentHashOf((folder_ / "gone").string()), std::nullopt);
}

}  // namespace
}  // namespace discat
