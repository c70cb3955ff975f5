#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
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

}  // namespace
}  // namespace discat
