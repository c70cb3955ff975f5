#include "catalogue/ListLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "catalogue/ListFile.h"

namespace discat {

namespace {

// How long a waiting copy sleeps between two tries: short beside a save, which takes about a
// second at a million lines, and long enough to cost nothing.
constexpr std::chrono::milliseconds kRetryInterval{10};

}  // namespace

ListLock::ListLock(const std::string& list_path, Wait wait, const LockWaiting& waiting,
                   const FileCalls& calls)
    : calls_(calls) {
  std::string folder;
  try {
    folder = FolderOfListFile(list_path);
  } catch (const IoError&) {
    return;  // a path that cannot name a file; the save itself reports it
  }
  folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return;
  state_ = TryOnce();
  if (state_ == State::kTakenByAnother && wait == Wait::kUntilFree) {
    if (waiting.on_wait) waiting.on_wait();
    while (state_ == State::kTakenByAnother) {
      if (waiting.give_up && waiting.give_up()) {
        state_ = State::kGivenUp;
        break;
      }
      std::this_thread::sleep_for(kRetryInterval);
      if (waiting.between_tries) waiting.between_tries();
      state_ = TryOnce();
    }
  }
  if (state_ != State::kHeld) {
    calls_.close(folder_);
    folder_ = -1;
  }
}

ListLock::~ListLock() {
  if (folder_ < 0) return;
  calls_.flock(folder_, LOCK_UN);
  calls_.close(folder_);
}

ListLock::State ListLock::TryOnce() {
  while (true) {
    if (calls_.flock(folder_, LOCK_EX | LOCK_NB) == 0) return State::kHeld;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? State::kTakenByAnother : State::kUnavailable;
  }
}

}  // namespace discat
